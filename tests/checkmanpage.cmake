# Checks that every option PROGRAM --help lists is in the manual page PAGE (man(7) source).
# EMULATOR runs a cross-built PROGRAM (Wine for the Windows build); empty otherwise.
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
string(REPLACE ";" "," help "${help}") # a list separator to CMake
file(READ "${PAGE}" page)
# The page as it reads: "\-" is a dash, "\fB" and its kind change the font.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX REPLACE "\\\\f[BIRP]" "" page "${page}")

# Option lines of the help start with two spaces and a dash: "  -w, --ignore-space  ...".
string(REGEX MATCHALL "\n  -[^\n]*" lines "${help}")
set(options "")
foreach(line IN LISTS lines)
    string(REGEX MATCH "^\n  [^ ,]+(, [^ ,]+)*" names "${line}")
    string(STRIP "${names}" names)
    string(REPLACE ", " ";" names "${names}")
    list(APPEND options ${names})
endforeach()
# Qt adds "-?" for help on Windows alone, as Windows programs take it.
list(REMOVE_ITEM options "-?")
list(LENGTH options count)
if(count EQUAL 0)
    message(FATAL_ERROR "no options found in ${PROGRAM} --help")
endif()
set(missing "")
foreach(option IN LISTS options)
    if(NOT page MATCHES "(^|[^-a-z])${option}([^-a-z]|$)")
        list(APPEND missing "${option}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "${PAGE} lacks ${missing}")
endif()

#pragma once

#include "comparenc.h"

#include <QByteArrayView>

// Whether two programs differ as the window's Compare cuts them: a block reported "Not
// similar", or any block past the end of the report, which stops after as many blocks as the
// shorter file has lines, that is not the same in the other file (or is in one file only).
bool blocksDiffer(QByteArrayView text1, QByteArrayView text2, const ReportExtent &reported,
                  const CaseRule &rule);

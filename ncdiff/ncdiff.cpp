#include "ncdiff.h"

NcComparison ncCompare(QByteArrayView text1, QByteArrayView text2, const NcOptions &options,
                       const NcProgress &)
{
    NcComparison result;
    result.options = options;
    result.text1 = text1;
    result.text2 = text2;
    return result;
}

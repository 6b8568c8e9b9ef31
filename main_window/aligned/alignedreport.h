#pragma once

#include "ncrun.h"

#include <QByteArrayView>

#include <functional>

// The aligned report as velkor-diff writes it, with "\r\n" line ends (the summary, then one
// line per difference, and with the motion each hunk's path deviation), handed to output in
// order, a piece at a time, its lines made on every core. Written twice over, once to count it and
// once into the report pane made to that size, a report of a million differences is never held
// whole beside the pane's copy. False when output said stop.
bool writeAlignedReport(const NcRunResult &run,
                        const std::function<bool(QByteArrayView piece)> &output);

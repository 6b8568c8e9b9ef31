/*
 * Splits a copy into ranges of equal size, the last perhaps shorter, and runs the first on the
 * calling thread, the others on pool threads. A semaphore keeps the call from returning before the
 * helpers finish.
 */
#include "parallelcopy.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <cstring>

ParallelCopy::ParallelCopy()
{
    helpers.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 3));
    helpers.setExpiryTimeout(-1);
}

ParallelCopy::~ParallelCopy()
{
    helpers.waitForDone();
}

void ParallelCopy::copy(char *to, QByteArrayView from)
{
    constexpr qsizetype kSmall = qsizetype(1) << 20;
    const int parts = from.size() < kSmall ? 1 : helpers.maxThreadCount() + 1;
    const qsizetype part = (from.size() + parts - 1) / parts;
    QSemaphore done;
    for (int i = 1; i < parts; ++i) {
        const qsizetype start = std::min(from.size(), i * part);
        const qsizetype size = std::min(part, from.size() - start);
        helpers.start([&, start, size] {
            std::memcpy(to + start, from.data() + start, size_t(size));
            done.release();
        });
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!from.isEmpty())
        std::memcpy(to, from.data(), size_t(std::min(part, from.size())));
    done.acquire(parts - 1);
}

#include "backgroundwork.h"

#include <algorithm>

namespace BackgroundWork {

QThreadPool &pool()
{
    // Work on the pool waits for work it started there (a run for its report and layout), so
    // the pool has room for every feature's waiting work at once, however few cores there are.
    static QThreadPool *const shared = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(QThread::idealThreadCount(), 16));
        return p;
    }();
    return *shared;
}

} // namespace BackgroundWork

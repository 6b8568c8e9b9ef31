#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <future>
#include <memory>
#include <type_traits>
#include <utility>

// The work the window does beside its event loop, all on one pool: the aligned comparison, the
// toolpath's reading, the bands of a picture. A feature waits for its work with a
// QFutureWatcher (run()), or, inside work already beside the loop, with a std::future that can
// be waited on for a while and rethrows what the work threw (start()).
namespace BackgroundWork {

QThreadPool &pool();

template<typename Work>
auto run(Work &&work)
{
    return QtConcurrent::run(&pool(), std::forward<Work>(work));
}

template<typename Work>
auto start(Work &&work) -> std::future<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Work>(work));
    std::future<Result> done = task->get_future();
    pool().start([task] { (*task)(); });
    return done;
}

} // namespace BackgroundWork

#pragma once

#include <QByteArrayView>
#include <QThreadPool>

// A large copy shared out over a few threads that stay ready, with the calling thread taking a
// part: memory is copied several times as fast as one core copies it.
class ParallelCopy
{
public:
    ParallelCopy();
    ~ParallelCopy();
    void copy(char *to, QByteArrayView from);

private:
    QThreadPool helpers;
};

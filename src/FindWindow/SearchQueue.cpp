#include "FindWindow/SearchQueue.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tarrowin {

QThreadPool& SearchQueue::walks()
{
    static QThreadPool* const queue = [] {
        auto* made = new QThreadPool();
        made->setObjectName(QStringLiteral("file-system-searches"));
        made->setMaxThreadCount(maximumWalks);
        return made;
    }();
    return *queue;
}

QThreadPool& SearchQueue::readers()
{
    static QThreadPool* const queue = [] {
        auto* made = new QThreadPool();
        made->setObjectName(QStringLiteral("search-readers"));
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 12));
        return made;
    }();
    return *queue;
}

} // namespace tarrowin

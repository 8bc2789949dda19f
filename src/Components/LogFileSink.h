#pragma once

#include <QString>

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tarrowin {

// The log files of one folder: "tarrowin_<date>.log" for each day, with the messages escaped and cut to size
// (LogText), a day's file moved aside as "tarrowin_<date>.1.log" and so on when it reaches its size, the oldest
// piece of a day dropped, and the warnings and errors of one call site limited in number per minute, so an error
// repeated for every item of a large folder cannot fill the disk.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    struct Limits {
        std::int64_t largestFile = 8 * 1024 * 1024;
        int piecesPerDay = 4;
        int linesPerSite = 50;
        std::chrono::seconds siteWindow{60};
    };

    // `newDay` runs when the day changes, before the new day's file is opened, to remove the files that expired.
    LogFileSink(QString folder, std::function<void()> newDay, Limits limits);
    LogFileSink(QString folder, std::function<void()> newDay)
        : LogFileSink(std::move(folder), std::move(newDay), Limits{}) {}
    ~LogFileSink() override;

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;

private:
    struct Site {
        std::chrono::system_clock::time_point windowStart;
        int lines = 0;
        int leftOut = 0;
    };

    bool admitted(const spdlog::details::log_msg& message);
    void writeLine(const spdlog::details::log_msg& message);
    bool openFor(const std::tm& day);
    void rotate();
    QString pathOf(int piece) const;
    void closeFile();

    QString m_folder;
    std::function<void()> m_newDay;
    Limits m_limits;
    int m_descriptor = -1;
    std::int64_t m_written = 0;
    int m_day = -1;
    QString m_date;
    bool m_refusedReported = false;
    std::map<std::pair<const char*, int>, Site> m_sites;
};

} // namespace tarrowin

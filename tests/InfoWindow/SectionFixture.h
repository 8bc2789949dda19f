#pragma once

#include "Shell/AppDelegate.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowState.h"
#include "InfoWindowFixture.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/DefaultFileSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/xattr.h>

#include <functional>
#include <map>
#include <vector>

namespace tarrowin::testing {

// The machine's file system as one that records no creation (birth) time.
class NoBirthTimeFileSystem : public DefaultFileSystem {
public:
    std::shared_ptr<BasicAttributeView> basicAttributes(const Path& path) override {
        auto real = DefaultFileSystem::basicAttributes(path);
        return real ? std::make_shared<View>(std::move(real)) : nullptr;
    }

    // A view that answers as the real one does; a test's own view overrides what it changes.
    class Forwarding : public BasicAttributeView {
    public:
        explicit Forwarding(std::shared_ptr<BasicAttributeView> real) : m_real(std::move(real)) {}
        std::optional<FileTime> creationDate() const override { return m_real->creationDate(); }
        FileTime lastModifiedDate() const override { return m_real->lastModifiedDate(); }
        FileTime lastAccessedDate() const override { return m_real->lastAccessedDate(); }
        bool isDirectory() const override { return m_real->isDirectory(); }
        bool isSymbolicLink() const override { return m_real->isSymbolicLink(); }
        bool isRegularFile() const override { return m_real->isRegularFile(); }
        bool isOther() const override { return m_real->isOther(); }
        bool isInvisible() const override { return m_real->isInvisible(); }
        bool isExtensionHidden() const override { return m_real->isExtensionHidden(); }
        FileSize totalSize() const override { return m_real->totalSize(); }

    private:
        std::shared_ptr<BasicAttributeView> m_real;
    };

private:
    class View : public Forwarding {
    public:
        using Forwarding::Forwarding;
        std::optional<FileTime> creationDate() const override { return std::nullopt; }
    };
};

// A classic resource fork holding the given resources (type, payload), each type's in the order given, with
// ids from 128 and no names.
inline QByteArray resourceFork(const std::vector<std::pair<QByteArray, QByteArray>>& resources) {
    const auto be16 = [](QByteArray& out, int value) {
        out.append(char((value >> 8) & 0xFF));
        out.append(char(value & 0xFF));
    };
    const auto be32 = [](QByteArray& out, qint64 value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.append(char((value >> shift) & 0xFF));
        }
    };
    std::map<QByteArray, std::vector<qint64>> offsetsByType;
    std::vector<QByteArray> typeOrder;
    QByteArray data;
    for (const auto& [type, payload] : resources) {
        if (!offsetsByType.count(type)) {
            typeOrder.push_back(type);
        }
        offsetsByType[type].push_back(data.size());
        be32(data, payload.size());
        data.append(payload);
    }
    const qint64 typeCount = static_cast<qint64>(typeOrder.size());
    QByteArray typeList;
    be16(typeList, static_cast<int>(typeCount - 1));
    QByteArray references;
    const qint64 referencesStart = 2 + 8 * typeCount;
    for (const QByteArray& type : typeOrder) {
        const auto& offsets = offsetsByType[type];
        typeList.append(type.leftJustified(4, ' ', true));
        be16(typeList, static_cast<int>(offsets.size()) - 1);
        be16(typeList, static_cast<int>(referencesStart + references.size()));
        int id = 128;
        for (const qint64 offset : offsets) {
            be16(references, id++);
            be16(references, 0xFFFF);
            be32(references, offset & 0xFFFFFF);
            be32(references, 0);
        }
    }
    const qint64 dataOffset = 16;
    const qint64 mapOffset = dataOffset + data.size();
    const qint64 mapLength = 28 + typeList.size() + references.size();
    QByteArray header;
    be32(header, dataOffset);
    be32(header, mapOffset);
    be32(header, data.size());
    be32(header, mapLength);
    QByteArray map = header;
    be32(map, 0);
    be16(map, 0);
    be16(map, 0);
    be16(map, 28);
    be16(map, static_cast<int>(mapLength));
    map.append(typeList);
    map.append(references);
    return header + data + map;
}

// A 'vers' payload with the given short and long version texts (Mac OS Roman; ASCII here).
inline QByteArray versionResource(const QByteArray& shortVersion, const QByteArray& longVersion) {
    QByteArray payload = QByteArray::fromHex("01008000") + QByteArray::fromHex("0000");
    payload.append(char(shortVersion.size()));
    payload.append(shortVersion);
    payload.append(char(longVersion.size()));
    payload.append(longVersion);
    return payload;
}

inline void setAttribute(const QString& location, const char* name, const QByteArray& value) {
    const QByteArray path = QFile::encodeName(location);
    ASSERT_EQ(::setxattr(path.constData(), name, value.constData(), static_cast<size_t>(value.size()), 0), 0);
}

// Lets background work and its main-thread hand-offs run until the condition holds.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

// Items with the application running: its application-wide store keeps the windows opened meanwhile, which
// are closed again after each test.
class ApplicationFixture : public InfoWindowFixture {
protected:
    void TearDown() override {
        for (const auto& controller : delegate.reactor->currentState().activeWindows) {
            controller->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AppDelegate delegate;
};

// A section built into a container, shown offscreen, with a store over the items it is shown.
template <class Section> class SectionFixture : public InfoWindowFixture {
protected:
    void SetUp() override {
        InfoWindowFixture::SetUp();
        container.setLayout(new QVBoxLayout);
        section = std::make_unique<Section>(&container);
        container.show();
    }
    void show(const std::vector<Path>& paths) {
        InfoWindowState initial;
        initial.react(Initialized(paths));
        initial.react(WindowLoaded(&container));
        store = InfoWindowStore::create(initial);
        section->setReactor(store);
        redraw();
    }
    void redraw() { section->update(store->currentState()); }
    void TearDown() override {
        // Sizes are computed in the background on the shown paths, whose file systems must outlive the work.
        QThreadPool::globalInstance()->waitForDone();
        InfoWindowFixture::TearDown();
    }
    template <class Widget> Widget* child(const char* name) {
        auto* widget = container.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool shown(const char* name) { return child<QWidget>(name)->isVisibleTo(&container); }
    static bool waitFor(const std::function<bool()>& condition) { return waitUntil(condition); }

    NoBirthTimeFileSystem noBirthTimes;
    QWidget container;
    std::unique_ptr<Section> section;
    std::shared_ptr<InfoWindowStore> store;
};

} // namespace tarrowin::testing

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace tarrowin {
class ItemAttributeReader;
}

namespace tarrowin {

// The 32-byte Finder information record: type code in bytes 0-3, creator code in 4-7, the Finder flags
// big-endian in 8-9; the rest is kept as it is. Bytes of any length are taken: a short record is padded with
// zeros and a long one cut to 32 bytes.
class FinderInfo {
public:
    static constexpr const char* attributeName = "com.apple.FinderInfo";
    static constexpr int recordSize = 32;

    static constexpr quint16 extensionHiddenFlag = 0x0010;
    static constexpr quint16 stationeryFlag = 0x0800;
    static constexpr quint16 nameLockedFlag = 0x1000;
    static constexpr quint16 bundleFlag = 0x2000;
    static constexpr quint16 invisibleFlag = 0x4000;
    static constexpr quint16 aliasFlag = 0x8000;

    FinderInfo() : m_bytes(recordSize, '\0') {}
    explicit FinderInfo(const QByteArray& bytes);

    // The item's record (from its sidecar when it has none); all zeros when there is none.
    static FinderInfo read(const QByteArray& path);
    static FinderInfo read(ItemAttributeReader& attributes);
    // Writes the record, or removes it when it is all zeros. Throws FileSystemError.
    static void write(const QByteArray& path, const FinderInfo& info);

    quint32 typeCode() const { return word(0); }
    quint32 creatorCode() const { return word(4); }
    quint16 flags() const;
    bool hasFlag(quint16 flag) const { return (flags() & flag) != 0; }

    void setTypeCode(quint32 code) { setWord(0, code); }
    void setCreatorCode(quint32 code) { setWord(4, code); }
    void setFlag(quint16 flag, bool on);

    bool isAllZero() const { return m_bytes.count('\0') == recordSize; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    quint32 word(int offset) const;
    void setWord(int offset, quint32 value);

    QByteArray m_bytes;
};

} // namespace tarrowin

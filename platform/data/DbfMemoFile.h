#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The memo file of a dBASE table: the text of its memo fields, kept in blocks
// that the table's records point to by number. Three layouts are read:
//
//  - dBASE III .dbt: 512-byte blocks; a memo runs from the start of its block
//    to the first 0x1A byte.
//  - dBASE IV and later .dbt: the block size is in the file header; a memo
//    block starts with FF FF 08 00 and a little-endian length that counts
//    those 8 header bytes too. Blocks without that mark are read the dBASE III
//    way, as dBASE IV itself does for memos carried over from dBASE III.
//  - FoxPro .fpt: block size in the header; every block starts with a
//    big-endian type and a big-endian length of the data that follows.
//
// Each memo is a single run of bytes found from one block number: these
// layouts chain no blocks, so reading can neither loop nor leave the file.
class DbfMemoFile
{
public:
    enum Kind { DBase3, DBase4, FoxPro };

    // Layout of the 512-byte header of a .dbt file.
    enum DbtHeaderOffset {
        DbtNextFreeBlock = 0,    // uint32 LE: first block not yet used
        DbtBlockSizeDBase7 = 4,  // uint32 LE: block size as some dBASE IV+ writers record it
        DbtTableName = 8,        // 8 bytes: the table's name without extension (dBASE IV)
        DbtBlockSize = 20,       // uint16 LE: block size as dBASE IV records it
        DbtHeaderSize = 512
    };
    // Layout of the 512-byte header of a .fpt file.
    enum FptHeaderOffset {
        FptNextFreeBlock = 0,    // uint32 BE: first block not yet used
        FptBlockSize = 6,        // uint16 BE: block size in bytes
        FptHeaderSize = 512
    };
    // Layout of the head of one memo block.
    enum BlockOffset {
        DbtBlockMark = 0,        // dBASE IV: FF FF 08 00
        DbtBlockLength = 4,      // dBASE IV: uint32 LE, memo length plus these 8 bytes
        DbtBlockHeaderSize = 8,
        FptBlockType = 0,        // uint32 BE: 0 picture, 1 text, 2 object
        FptBlockLength = 4,      // uint32 BE: length of the data after these 8 bytes
        FptBlockHeaderSize = 8
    };

    // Checks the header; throws EDatabaseError naming fileName and the fault.
    // The bytes are shared, not copied.
    DbfMemoFile(const QByteArray &bytes, Kind kind, const QString &fileName);

    Kind kind() const { return m_kind; }
    int blockSize() const { return m_blockSize; }
    QString fileName() const { return m_fileName; }

    // The raw bytes of the memo that starts at block number `block`; an
    // empty view for block 0, which lies in the header and marks no memo. Throws EDatabaseError for a block outside the file, a length
    // that runs past its end or a dBASE III memo without its 0x1A end.
    QByteArrayView memo(quint32 block) const;

private:
    [[noreturn]] void fail(const QString &fault) const;

    QByteArray m_bytes;
    Kind m_kind;
    QString m_fileName;
    int m_blockSize = 512;
};

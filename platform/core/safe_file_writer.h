#pragma once

#include <QFileDevice>
#include <QString>

#include <memory>

namespace platform {

// Writes a file whole or not at all: the bytes go to a file beside the target that takes its name
// at commit(); a failed write, or a writer dropped before commit(), leaves what was there as it was.
// An existing file is replaced only once the new bytes are on the disk, so a crash leaves the old
// file or the new one, never an empty one. A file that was not there is not waited for: a crash can
// lose nothing that existed, and the disk flush would cost as much as the writing.
class SafeFileWriter {
public:
    // How far commit() goes for a file that was not there: straight to its name (a crash can
    // only lose the new file), or only once its bytes are on the disk (a file the user was told
    // is saved, such as an export).
    enum class NewFile { NoWait, OnDisk };
    // A link at the target: written through (a file the user chose in a dialog that showed it),
    // or refused, so that a link someone else planted in a shared folder never leads our bytes
    // to a file of ours. Refused, the file is put in place by a rename, which replaces a link
    // that turns up meanwhile instead of following it.
    enum class Links { Follow, Refuse };
    // Raises Error when the file cannot be made.
    explicit SafeFileWriter(const QString& path, NewFile newFile = NewFile::NoWait,
                            Links links = Links::Follow);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // False when the bytes could not be written (see errorString). One thread at a time.
    bool write(const char* bytes, qsizetype size);
    // Puts the file in place; raises Error when that fails, leaving what was there.
    void commit();
    QString errorString() const { return m_file->errorString(); }

private:
    [[noreturn]] void fail() const;

    QString m_path;
    bool m_replacing = false; // a file is there: QSaveFile, flushed to the disk at commit
    NewFile m_newFile = NewFile::NoWait;
    Links m_links = Links::Follow;
    bool m_existed = false; // links refused: a file was there, replaced by the rename
    std::unique_ptr<QFileDevice> m_file;
    qint64 m_written = 0;
    bool m_committed = false;
};

} // namespace platform

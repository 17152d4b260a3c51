#include "platform/core/safe_file_writer.h"

#include "platform/core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace platform {

namespace {

[[noreturn]] void refuseLink(const QString& path) {
    throw Error(QStringLiteral("Cannot write %1: it is a symbolic link, which may lead to any file; "
                               "remove it or name another file")
                    .arg(path));
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString& path, NewFile newFile, Links links)
    : m_path(path), m_newFile(newFile), m_links(links) {
    const QFileInfo target(path);
    if (links == Links::Refuse && target.isSymLink())
        refuseLink(path);
    m_existed = target.exists();
    // A link, even one that leads nowhere, is there: QSaveFile writes through it.
    m_replacing = links == Links::Follow && (target.exists() || target.isSymLink());
    if (m_replacing) {
        m_file = std::make_unique<QSaveFile>(path);
        if (!m_file->open(QIODevice::WriteOnly))
            fail();
        return;
    }
    // A name of its own beside the target, made only if nothing has it.
    const QString part = QStringLiteral("%1.%2.part")
                             .arg(path)
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    m_file = std::make_unique<QFile>(part);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fail();
}

SafeFileWriter::~SafeFileWriter() {
    // QSaveFile drops its own file; the part file of a new one is removed here.
    if (!m_committed && !m_replacing) {
        m_file->close();
        static_cast<QFile*>(m_file.get())->remove();
    }
}

bool SafeFileWriter::write(const char* bytes, qsizetype size) {
    // A write can take only part of the bytes (a disk filling up): the rest is written again, so
    // the failure, if any, comes with its reason ("No space left on device") rather than none.
    for (qsizetype done = 0; done < size;) {
        const qint64 written = m_file->write(bytes + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    if (!m_file->flush())
        return false;
#ifdef Q_OS_LINUX
    // Starts putting these bytes on the disk now, so the flush to the disk at the commit has
    // little left to wait for.
    if (m_replacing)
        ::sync_file_range(m_file->handle(), m_written, size, SYNC_FILE_RANGE_WRITE);
#endif
    m_written += size;
    return true;
}

void SafeFileWriter::commit() {
    if (m_replacing) {
        if (!static_cast<QSaveFile*>(m_file.get())->commit())
            fail();
        m_committed = true;
        return;
    }
    auto* part = static_cast<QFile*>(m_file.get());
#ifdef Q_OS_UNIX
    // A file replaced is replaced only by bytes on the disk, as QSaveFile does.
    if ((m_newFile == NewFile::OnDisk || m_existed) && (!part->flush() || ::fsync(part->handle()) != 0))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(m_path, qt_error_string(errno)));
#endif
    part->close();
    if (part->error() != QFileDevice::NoError)
        fail();
    if (m_links == Links::Refuse) {
        if (QFileInfo(m_path).isSymLink())
            refuseLink(m_path);
#ifdef Q_OS_UNIX
        // Replaces whatever is at the name, a link planted since included, without following it.
        if (::rename(QFile::encodeName(part->fileName()).constData(),
                     QFile::encodeName(m_path).constData()) != 0)
            throw Error(QStringLiteral("Cannot write %1: %2").arg(m_path, qt_error_string(errno)));
        m_committed = true;
        return;
#else
        if (m_existed && !QFile::remove(m_path))
            fail();
#endif
    }
    // Never over a file that turned up meanwhile (rename refuses to replace one): it was not
    // flushed for, and it is not ours.
    if (!part->rename(m_path))
        fail();
    m_committed = true;
}

void SafeFileWriter::fail() const {
    throw Error(QStringLiteral("Cannot write %1: %2").arg(m_path, m_file->errorString()));
}

} // namespace platform

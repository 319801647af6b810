/*
 * Runs qelctl download and upload for one memory area of a panel. The options become a link
 * request and session setup. The file side is settled first: the output is opened, or the input
 * image is read and its size checked. Only then is the panel password obtained, a ConexaoSession
 * is configured over a MemoryImages buffer, and the call is run through PanelLink. A download
 * reaches its file only after a successful call, and an upload that names a client goes to
 * runClientUpload instead.
 */
#include "cli/LinkCommands.h"

#include "base/Clock.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "cli/ClientUpload.h"
#include "cli/PanelLink.h"
#include "link/session/ConexaoSession.h"
#include "link/session/SessionTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <utility>
#include <variant>

namespace qel::cli {
namespace {

using link::LinkOperation;

// The panel, session setup and file path that one transfer needs; file is the --out path for a
// download and the --in path for an upload.
struct Request {
    LinkRequest link;
    QString file;
};

// Reads the options; an error message when they do not make a request.
std::variant<Request, QString> parseRequest(const QStringList &args, bool download)
{
    OptionParser options(args);
    const LinkOptionValues linkOptions = takeLinkOptions(options);
    const auto page = options.value(QStringLiteral("--page"));
    const auto what = options.value(QStringLiteral("--what"));
    const auto file = options.value(download ? QStringLiteral("--out") : QStringLiteral("--in"));
    if (!options.errors().isEmpty() || !options.rest().isEmpty())
        return QStringLiteral("unexpected ") + (options.errors() + options.rest()).join(QStringLiteral(", "));

    Request request;
    link::SessionSetup &s = request.link.setup;
    // The first error found is returned as the usage message.
    if (auto error = applyPanelOptions(linkOptions, request.link))
        return *error;
    if (page) {
        // Out of range, or not a number, is refused with the accepted range in the message.
        const std::optional<int> value = parseNumber(*page, link::kLastPage);
        if (!value)
            return QStringLiteral("--page N: 0 (whole memory) or 1 to 22");
        s.page = *value;
    }
    // --what defaults to config; "events" is accepted only for a download and falls to the error
    // otherwise.
    const QString area = what.value_or(QStringLiteral("config"));
    if (area == QLatin1String("config"))
        s.operation = download ? LinkOperation::DownloadConfiguration : LinkOperation::UploadConfiguration;
    else if (area == QLatin1String("messages"))
        s.operation = download ? LinkOperation::DownloadMessages : LinkOperation::UploadMessages;
    else if (area == QLatin1String("devices"))
        s.operation = download ? LinkOperation::DownloadDevices : LinkOperation::UploadDevices;
    else if (area == QLatin1String("events") && download)
        s.operation = LinkOperation::DownloadEvents;
    else
        return QStringLiteral("--what: ") +
               (download ? "config, events, messages or devices" : "config, messages or devices");
    // E.g. "--what messages --page 3" is refused.
    if (s.page != 0 && area != QLatin1String("config"))
        return QStringLiteral("--page applies to --what config only");

    if (auto error = applyLinkOptions(linkOptions, request.link))
        return *error;
    // An empty path counts as a missing one.
    if (!file || file->isEmpty())
        return download ? QStringLiteral("--out FILE is required") : QStringLiteral("--in FILE is required");
    request.file = *file;
    s.clientName = QStringLiteral("qelctl");
    s.maximumConnectionMs = link::maximumConnectionMs(0);
    return request;
}

// The image an upload sends: FILE must hold exactly `size` bytes. A regular
// file is measured before it is read; anything else (a pipe, a device) is
// read no further than one byte past the image, so that an endless one
// cannot fill the memory.
Result<QByteArray> readImage(const QString &path, int size, std::uint8_t model)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
    const auto wrongSize = [&](const QString &held) {
        return makeError(QStringLiteral("%1 holds %2 bytes; the image of %3 (%4) is %5 bytes")
                             .arg(path, held, ModelName(model))
                             .arg(model)
                             .arg(size));
    };
    // A regular file of the wrong length is refused before any byte is read; with size 4096, a
    // 4000-byte file gives "holds 4000 bytes".
    if (!in.isSequential() && in.size() != size)
        return wrongSize(QString::number(in.size()));
    QByteArray image;
    // Each read asks for at most size + 1 minus what is held, so the total never passes size + 1;
    // a pipe sending more than 4096 bytes stops at 4097 and is reported as "more than 4096".
    while (image.size() <= size) {
        const QByteArray chunk = in.read(size + 1 - image.size());
        // An empty chunk ends the loop, whether the source has ended or the read failed.
        if (chunk.isEmpty())
            break;
        image += chunk;
    }
    if (image.size() > size)
        return wrongSize(QStringLiteral("more than %1").arg(size));
    if (image.size() != size)
        return wrongSize(QString::number(image.size()));
    return image;
}

// Where a download goes, opened before the panel is called so that a folder
// that is missing or cannot be written is known before the transfer, not
// after it. The image is written beside the file and takes its place only
// when whole; that is right for a regular file alone: a device, a pipe or a
// folder of that name would be replaced by a file, so they are refused.
Result<std::unique_ptr<QSaveFile>> openImageOutput(const QString &path)
{
    const QFileInfo target(path);
    // A missing path is accepted, while an existing folder, device or pipe is refused.
    if (target.exists() && !target.isFile())
        return makeError(QStringLiteral("%1 is not a regular file; --out writes a file of its own").arg(path));
    auto out = std::make_unique<QSaveFile>(path);
    // A missing or unwritable folder fails here, before any panel is called.
    if (!out->open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("cannot write %1: %2").arg(path, out->errorString()));
    return out;
}

int runTransfer(const QStringList &args, Io &io, QTextStream &in, bool download)
{
    const char *usage = download ? kDownloadUsage : kUploadUsage;
    const char *name = download ? "download" : "upload";
    auto parsed = parseRequest(args, download);
    if (auto *error = std::get_if<QString>(&parsed)) {
        io.err << "qelctl " << name << ": " << *error << "\nUsage: " << usage << '\n';
        return 2;
    }
    Request &request = std::get<Request>(parsed);
    link::SessionSetup &setup = request.link.setup;
    // The operation chosen in parseRequest decides the memory area, and with it which buffer and
    // size are used.
    const link::MemoryArea area = link::operationArea(setup.operation);

    link::MemoryImages images;
    // A reference into images, the buffer the session reads from on upload and fills on download.
    QByteArray &image = link::imageOf(images, area);
    const int size = link::areaImage(area, setup.model).size;
    std::unique_ptr<QSaveFile> output;
    if (download) {
        auto opened = openImageOutput(request.file);
        if (!opened) {
            io.err << "qelctl download: " << opened.errorMessage() << '\n';
            return 1;
        }
        output = std::move(*opened);
        // A download starts from a zeroed buffer of the area's full size for the model.
        image = QByteArray(size, '\0');
    } else {
        auto read = readImage(request.file, size, setup.model);
        if (!read) {
            io.err << "qelctl upload: " << read.errorMessage() << '\n';
            return 1;
        }
        image = std::move(*read);
    }
    // The password is obtained only after the file checks, so a file problem returns 1 without
    // asking for it.
    const Result<QString> password = panelPassword(request.link, io, in);
    if (!password) {
        io.err << "qelctl " << name << ": " << password.errorMessage() << "\nUsage: " << usage << '\n';
        return 2;
    }
    setup.password = *password;
    setup.options = link::SessionOptions::fromSettings();

    SystemClock clock;
    link::ConexaoSession session(clock, images);
    PanelLink panel(clock, session, request.link);
    // A setup the session rejects is reported as a usage error, with exit code 2.
    if (const Status ok = session.configure(setup); !ok) {
        io.err << "qelctl " << name << ": " << ok.errorMessage() << '\n';
        return 2;
    }

    const CallOutcome outcome = runPanelCall(session, panel);
    if (outcome == CallOutcome::Interrupted) {
        // The file stays as it was.
        io.err << "qelctl " << name << ": interrupted" << (download ? "; nothing was written" : "") << '\n';
        return 1;
    }
    // Both here and on interruption, the QSaveFile is dropped uncommitted, so an existing file
    // keeps its old content.
    if (outcome == CallOutcome::Failed) {
        io.err << panel.failureText() << '\n';
        return 1;
    }
    // The file takes the image's place only when every byte is written and the commit succeeds.
    if (download && (output->write(image) != image.size() || !output->commit())) {
        io.err << "qelctl download: cannot write " << request.file << ": " << output->errorString() << '\n';
        return 1;
    }
    // The success text is the session's own completion message, translated.
    io.out << Translate(QString::fromUtf8(download ? link::situation::RecepcaoConcluida
                                                   : link::situation::TransmissaoConcluida))
           << '\n';
    return 0;
}

} // namespace

int runDownload(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runTransfer(args, io, in, true);
}

// Goes through runUploadWithInput, so the client check applies to stdin runs too.
int runUpload(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runUploadWithInput(args, io, in);
}

int runDownloadWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    return runTransfer(args, io, in, true);
}

// Arguments that name a client are handled as a client upload; all others are sent as a file
// image.
int runUploadWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    if (namesClient(args))
        return runClientUpload(args, io, in);
    return runTransfer(args, io, in, false);
}

} // namespace qel::cli

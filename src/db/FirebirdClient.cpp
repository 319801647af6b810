/*
 * Wraps the Firebird C API for the program: preparing the embedded engine, attaching, creating and
 * dropping databases, and adding or removing server users through the services manager.
 * ParameterBlock builds the byte blocks these calls take. statusError turns a status vector into
 * the program's Error and reports a file held elsewhere as kDatabaseInUse. Service owns one
 * services-manager handle for the length of a call. withAttachment and createDatabaseFile run
 * prepareEmbeddedEngine before touching the engine; the user functions do not call it.
 */
#include "db/FirebirdClient.h"

#include "db/EngineRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <ibase.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>

namespace qel::db {
namespace {

// A parameter block: a version byte, then items of tag, length and bytes.
class ParameterBlock {
public:
    // head holds the leading bytes: a block version, or the action code for a service start.
    explicit ParameterBlock(std::initializer_list<char> head) : m_bytes(head) {}

    // Database and service-attach items: one length byte.
    void addShort(char tag, const QByteArray &value)
    {
        // The value is cut to 255 bytes because its length is a single byte: a 300-byte password
        // keeps its first 255.
        const QByteArray cut = value.left(255);
        m_bytes.push_back(tag);
        m_bytes.push_back(char(cut.size()));
        m_bytes.append(cut.constData(), size_t(cut.size()));
    }
    void addShortInt(char tag, std::uint32_t value)
    {
        m_bytes.push_back(tag);
        // The item is a length of 4 followed by the value, so 8192 is stored as 04 00 20 00 00
        // after the tag.
        m_bytes.push_back(4);
        appendLittleEndian(value, 4);
    }
    // Service-start items: two length bytes, little-endian.
    void addLong(char tag, const QByteArray &value)
    {
        const QByteArray cut = value.left(65535);
        m_bytes.push_back(tag);
        // A 5-byte name gets the length bytes 05 00.
        appendLittleEndian(std::uint32_t(cut.size()), 2);
        m_bytes.append(cut.constData(), size_t(cut.size()));
    }
    void addLongInt(char tag, std::uint32_t value)
    {
        m_bytes.push_back(tag);
        // Integer service-start items carry no length byte; the value is always four bytes.
        appendLittleEndian(value, 4);
    }

    const char *data() const { return m_bytes.data(); }
    // The C API takes block lengths as short.
    short size() const { return short(m_bytes.size()); }

private:
    void appendLittleEndian(std::uint32_t value, int bytes)
    {
        // The lowest byte comes first: 0x1234 over two bytes gives 34 12.
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back(char((value >> (8 * i)) & 0xFF));
    }
    std::string m_bytes;
};

// Whether the status vector names `code` anywhere, not only first.
bool mentions(const ISC_STATUS *status, ISC_STATUS code)
{
    // Each cluster is a tag and one value, except a counted string. The walk ends at isc_arg_end.
    for (const ISC_STATUS *item = status; *item != isc_arg_end;) {
        if (item[0] == isc_arg_gds && item[1] == code)
            return true;
        // A counted string has its length and its pointer after the tag.
        item += item[0] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}
static_assert(fbcode::kDatabaseInUse == isc_already_opened);

Error statusError(const ISC_STATUS *status)
{
    QStringList parts;
    const ISC_STATUS *vector = status;
    char buffer[1024];
    // fb_interpret moves vector past each message it writes; the messages are joined with " - ".
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        parts << QString::fromUtf8(buffer);
    // A code is taken only when the first cluster is an error code (tag 1); otherwise the code is
    // 0.
    int code = (status[0] == 1) ? int(status[1]) : 0;
    // An I/O error whose vector also names isc_already_opened anywhere is reported as
    // kDatabaseInUse. Callers can then tell a file held by another process apart from other I/O
    // failures.
    if (code == isc_io_error && mentions(status, isc_already_opened))
        code = fbcode::kDatabaseInUse;
    return makeError(parts.join(QStringLiteral(" - ")), code);
}

ParameterBlock attachParameters(const Login &login)
{
    ParameterBlock dpb{isc_dpb_version1};
    dpb.addShort(isc_dpb_user_name, login.user.toUtf8());
    dpb.addShort(isc_dpb_password, login.password.toUtf8());
    dpb.addShort(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// A service attachment, detached on scope exit.
class Service {
public:
    ~Service()
    {
        // Only an attached handle is detached, and the status of the detach is ignored.
        if (m_handle) {
            ISC_STATUS_ARRAY status;
            isc_service_detach(status, &m_handle);
        }
    }
    Status attach(const QString &host, const Login &admin)
    {
        ParameterBlock spb{isc_spb_version, isc_spb_current_version};
        spb.addShort(isc_spb_user_name, admin.user.toUtf8());
        spb.addShort(isc_spb_password, admin.password.toUtf8());
        // An empty host means the local services manager; host "srv" gives "srv:service_mgr".
        const QByteArray name =
            (host.isEmpty() ? QStringLiteral("service_mgr") : host + QStringLiteral(":service_mgr")).toUtf8();
        ISC_STATUS_ARRAY status;
        if (isc_service_attach(status, 0, name.constData(), &m_handle, spb.size(), spb.data()))
            return statusError(status);
        return {};
    }
    Status run(const ParameterBlock &request)
    {
        ISC_STATUS_ARRAY status;
        if (isc_service_start(status, &m_handle, nullptr, request.size(), request.data()))
            return statusError(status);
        // The action's own failure arrives while its output is drained.
        const char items[] = {isc_info_svc_line};
        char buffer[1024];
        // Each reply starts with isc_info_svc_line and a two-byte length. A zero length or any
        // other leading tag ends the output. At most 1000 replies are read.
        for (int round = 0; round < 1000; ++round) {
            if (isc_service_query(status, &m_handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer))
                return statusError(status);
            if (buffer[0] != isc_info_svc_line)
                break;
            const int length = isc_vax_integer(buffer + 1, 2);
            if (length == 0)
                break;
        }
        return {};
    }

private:
    isc_svc_handle m_handle = 0;
};

} // namespace

void prepareEmbeddedEngine()
{
    static std::once_flag once;
    // The lambda runs once per process however many attaches follow, so the exit handler is
    // registered only once.
    std::call_once(once, [] {
        // The engine's own threads (cache writer, garbage collector, the
        // shutdown of a database just closed) would otherwise still run while
        // the process exits; they are stopped while everything else is alive.
        std::atexit([] { fb_shutdown(5000, fb_shutrsn_exit_called); });
        // A FIREBIRD value that is already set is left alone. When no shared root can be made, the
        // variable stays unset.
        if (qEnvironmentVariableIsEmpty("FIREBIRD")) {
            const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
            const QString root = cache.isEmpty()
                                     ? QString()
                                     : sharedModeEngineRoot(packagedEngineRoot(), cache + QStringLiteral("/qeltrix"));
            if (!root.isEmpty())
                qputenv("FIREBIRD", QFile::encodeName(root));
        }
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        // /tmp/firebird is usable when it exists with full access for this user, or when it can be
        // created because /tmp is writable and searchable.
        const QByteArray standard = "/tmp/firebird";
        const bool usable = QFileInfo::exists(QString::fromUtf8(standard))
                                ? ::access(standard.constData(), R_OK | W_OK | X_OK) == 0
                                : ::access("/tmp", W_OK | X_OK) == 0;
        if (usable)
            return;
        // Otherwise a per-user folder is used, readable, writable and searchable by its owner
        // only: uid 1000 gives "<temp>/qeltrix-firebird-lock-1000".
        const QString own = QDir::tempPath() + QStringLiteral("/qeltrix-firebird-lock-") + QString::number(::getuid());
        QDir().mkpath(own);
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("FIREBIRD_LOCK", own.toLocal8Bit());
    });
}

// Attaches `databaseName`, hands the handle to `use` and detaches again
// (unless `use` has dropped the database, which ends the attachment itself).
Status withAttachment(const QString &databaseName, const Login &login,
                      const std::function<Status(isc_db_handle &)> &use)
{
    prepareEmbeddedEngine();
    const ParameterBlock dpb = attachParameters(login);
    const QByteArray name = databaseName.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    // A name length of 0 tells the API that the name is null-terminated.
    if (isc_attach_database(status, 0, name.constData(), &handle, dpb.size(), dpb.data()))
        return statusError(status);
    const Status used = use(handle);
    // A handle that use has set to zero means the attachment was dropped. Errors from the detach
    // are ignored and the status from use is returned.
    if (handle)
        isc_detach_database(status, &handle);
    return used;
}

Status probeAttach(const QString &databaseName, const Login &login)
{
    // Succeeds only when the database can be attached with login; nothing else is done.
    return withAttachment(databaseName, login, [](isc_db_handle &) { return Status(); });
}

Status createDatabaseFile(const QString &databaseName, const Login &owner, ForcedWrites forcedWrites)
{
    prepareEmbeddedEngine();
    ParameterBlock dpb = attachParameters(owner);
    dpb.addShortInt(isc_dpb_page_size, 8192);
    dpb.addShortInt(isc_dpb_sql_dialect, 3);
    dpb.addShort(isc_dpb_set_db_charset, "UTF8");
    dpb.addShortInt(isc_dpb_force_write, forcedWrites == ForcedWrites::On ? 1 : 0);
    const QByteArray name = databaseName.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    if (isc_create_database(status, 0, name.constData(), &handle, dpb.size(), dpb.data(), 3))
        return statusError(status);
    // The new file is only created here; the attachment is closed at once and the status of that
    // close is ignored.
    isc_detach_database(status, &handle);
    return {};
}

Status dropDatabase(const QString &databaseName, const Login &owner)
{
    return withAttachment(databaseName, owner, [](isc_db_handle &handle) -> Status {
        ISC_STATUS_ARRAY status;
        if (isc_drop_database(status, &handle))
            return statusError(status);
        // The handle is zeroed so withAttachment does not detach an attachment that the drop has
        // already ended.
        handle = 0;
        return {};
    });
}

Status addServerUser(const QString &host, const Login &admin, const Login &user, const QString &firstName)
{
    Service service;
    // A failed attach is returned before any request is sent.
    if (Status attached = service.attach(host, admin); !attached)
        return attached;
    ParameterBlock request{isc_action_svc_add_user};
    request.addLong(isc_spb_sec_username, user.user.toUtf8());
    request.addLong(isc_spb_sec_password, user.password.toUtf8());
    request.addLong(isc_spb_sec_firstname, firstName.toUtf8());
    request.addLongInt(isc_spb_sec_userid, 0);
    request.addLongInt(isc_spb_sec_groupid, 0);
    return service.run(request);
}

Status deleteServerUser(const QString &host, const Login &admin, const QString &userName)
{
    Service service;
    if (Status attached = service.attach(host, admin); !attached)
        return attached;
    ParameterBlock request{isc_action_svc_delete_user};
    request.addLong(isc_spb_sec_username, userName.toUtf8());
    return service.run(request);
}

bool isConnectionLost(int statusCode)
{
    // These codes mean the connection or the attachment is gone; any other code, including 0,
    // gives false.
    switch (statusCode) {
    case fbcode::kNetworkError:
    case fbcode::kConnectionLost:
    case fbcode::kNetReadError:
    case fbcode::kNetWriteError:
    case fbcode::kShutdown:
    case fbcode::kAttachmentShutdown:
    case fbcode::kUnavailable:
        return true;
    default:
        return false;
    }
}

} // namespace qel::db

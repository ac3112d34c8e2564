#include "updater_dm.h"

#include "DCPcrypt.h"
#include "Exception.h"
#include "Format.h"
#include "ProtocolCodes.h"
#include "SqlText.h"
#include "StringList.h"
#include "Streams.h"
#include "Clock.h"
#include "UpdaterSettings.h"
#include "loginformunit.h"
#include "qdmXMLCommon.h"
#include "qdmDBClient.h"
#include "qdmNetGlobals.h"
#include "qdm_data_components.h"
#include "xpMacAdressUtil.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <cstdio>

namespace {

#ifdef Q_OS_WIN
const QString PlatformLineBreak = QStringLiteral("\r\n");
const QString DefaultListFileName = QStringLiteral("/win64/{bin}/{FileName}");
#else
const QString PlatformLineBreak = QStringLiteral("\n");
const QString DefaultListFileName = QStringLiteral("/linux/{bin}/{FileName}");
#endif

QString errorClassName(const std::exception &Error)
{
    if (const auto *e = dynamic_cast<const Exception *>(&Error))
        return e->className();
    return QStringLiteral("Exception");
}

QString errorMessage(const std::exception &Error)
{
    if (const auto *e = dynamic_cast<const Exception *>(&Error))
        return e->message();
    return QString::fromUtf8(Error.what());
}

// The text of the element's first child; empty for an absent element.
QString childText(const QDomElement &Parent, const QString &Name)
{
    const QDomElement e = Parent.firstChildElement(Name);
    return e.isNull() ? QString() : e.firstChild().nodeValue();
}

// The access-section condition of the rights check.
QString fullRightOn(const QString &Section)
{
    return QStringLiteral("exists (select 1 from permission2mid pm join xp_access a on a.role = pm.pmid "
                          "join xp_access_rasdel r on r.xp_key = a.rasdel where pm.mid = p.mid and r.name = '%1' "
                          "and a.value = 'Полный')")
        .arg(Section);
}

} // namespace

TUpdateFileInfo *TUpdateList::Add()
{
    m_items.push_back(std::make_unique<TUpdateFileInfo>());
    return m_items.back().get();
}

TUpdaterData::TUpdaterData(const QStringList &Arguments, QObject *Owner)
    : QObject(Owner)
    , m_connection(std::make_unique<TqdmConnection>())
    , m_settings(std::make_unique<TUpdaterSettings>(Arguments))
    , m_sha(std::make_unique<TDCP_sha1>())
{
    // The file lists and version records are windows-1251 documents.
    RegisterUpdaterXmlDecoders();
}

TUpdaterData::~TUpdaterData() = default;

const QStringList &TUpdaterData::LevelNames()
{
    static const QStringList names{QStringLiteral("ERROR"),    QStringLiteral("ERROR+"),  QStringLiteral("WARNING"),
                                   QStringLiteral("INFO"),     QStringLiteral("LOG"),     QStringLiteral("DEBUG"),
                                   QStringLiteral("TEMP"),     QStringLiteral("RESTART"), QStringLiteral("PROGRESS"),
                                   QStringLiteral("PROGRESS-ERROR"), QStringLiteral("SQL")};
    return names;
}

// --- update lists ------------------------------------------------------------------------

TUpdateFileInfo *TUpdaterData::AddFileInfo(TUpdateList &List, const QString &Name, const QString &Version,
                                           const QString &Hash, const QString &FileName, const QString &Access,
                                           const QString &Action)
{
    TUpdateFileInfo *entry = nullptr;
    for (int i = List.Count() - 1; i >= 0 && !entry; --i)
        if (List.Items(i)->FileName == FileName)
            entry = List.Items(i);
    if (!entry) {
        entry = List.Add();
        entry->FileName = FileName;
    }
    entry->Name = Name;
    entry->VersionRead = Version;
    entry->Version = Version;
    entry->Hash = Hash;
    entry->Access = Access;
    entry->Action = Action;
    return entry;
}

TUpdateFileInfo *TUpdaterData::FindFileInfo(const TUpdateList &List, const QString &FileName)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Items(i)->FileName == FileName)
            return List.Items(i);
    return nullptr;
}

// --- log and session log -----------------------------------------------------------------

bool TUpdaterData::Log(const QString &Text, int Level)
{
    updater::TLogHandler handler;
    {
        // Only long enough to take the handler: the window's sink processes
        // events inside the call, which may log again.
        const std::lock_guard<std::mutex> lock(m_lock);
        handler = OnLog;
    }
    if (handler)
        return handler(Text, Level);
    if (Level < 0 || Level > 5)
        return false;
#ifndef Q_OS_WIN
    std::fputs((Text + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
#endif
    return true;
}

void TUpdaterData::ResetSessionLog()
{
    SessionLog.clear();
    SessionLogName.clear();
}

void TUpdaterData::BeginSessionLog()
{
    SessionLogName = UpdateLogFileName(Environment->UserName(), Environment->ComputerName(), AddressText());
    const auto flag = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    AddToSessionLog(xp::format(QStringLiteral("Структура %s, Данные %s, Клиент %s, Сервер %s, Версмя %s"),
                               {flag(DoStructure), flag(DoData), flag(DoClient), flag(DoServer), flag(DoVersion)}),
                    false);
}

QString TUpdaterData::UpdateLogFileName(const QString &Login, const QString &Computer, const QString &Address)
{
    const QDateTime t = xp::now();
    const QString stamp = xp::format(QStringLiteral("%.4d%.2d%.2d_%.2d%.2d%.2d"),
                                     {t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                      t.time().minute(), t.time().second()});
    const QString who = xp::format(QStringLiteral("%s@%s[%s]"), {Login, Computer, Address});
    return xp::format(QStringLiteral("update\\logs\\%s-%s.log"), {stamp, who});
}

void TUpdaterData::AddToSessionLog(const QString &Text, bool Upload)
{
    SessionLog << Text;
    if (!Upload || !m_connection->Connected() || SessionLogName.isEmpty())
        return;
    QString all;
    for (const QString &line : SessionLog)
        all += line + PlatformLineBreak;
    TMemoryStream stream(all.toUtf8());
    m_connection->UploadStream(stream, SessionLogName, false);
}

void TUpdaterData::AppendSqlLog(const QString &Text, const QString &LogFileName)
{
    const QFileInfo info(LogFileName);
    const QString name = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".sql");
    QFile file(name);
    if (Text == QLatin1String("*****")) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(QStringLiteral("Не удаётся создать файл \"%1\"").arg(name));
        return;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(name));
    file.write((Text + PlatformLineBreak).toUtf8());
}

void TUpdaterData::ListUpdateHistory()
{
    TStringList names;
    m_connection->GetDirectoryListing(QStringLiteral("update\\logs"), names);
    names.Sort();
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})(\\d{2})(\\d{2})_(\\d{2})(\\d{2})(\\d{2})-([^@]+)@([^\\[]+)\\[([^\\]]+)\\]\\.log"));
    for (int i = 0; i < names.Count(); ++i) {
        const QString name = names[i];
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        QVariantList groups;
        for (int g = 1; g <= 9; ++g)
            groups << m.captured(g);
        Log(xp::format(QStringLiteral("%2:s.%1:s.%0:s %3:s:%4:s:%5:s %6:s@%7:s[%8:s]"), groups), 4);
        TMemoryStream stream;
        m_connection->DownloadFileDB(QStringLiteral("update\\logs\\") + name, stream);
        const QStringList lines = QString::fromUtf8(stream.Bytes()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (const QString &line : lines) {
            const QString rest = line.mid(20);
            const qsizetype tab = rest.indexOf(u'\t');
            if (tab < 0)
                continue;
            const QString level = rest.left(tab);
            if (level == QLatin1String("ERROR") || level == QLatin1String("WARNING"))
                Log(line, 5);
        }
    }
}

// --- SQL helpers -------------------------------------------------------------------------

void TUpdaterData::EnsureConnected()
{
    m_connection->Reconnect(false, false);
}

QVariant TUpdaterData::ReadValue(const QString &SQL, const QVariant &Default, const QString &FailureText)
{
    try {
        EnsureConnected();
        TqdmQuery query;
        query.SetConnection(m_connection.get());
        query.SetSQL(SQL);
        query.Open();
        if (query.IsEmpty() || query.FieldCount() == 0)
            return Default;
        query.First();
        TField *field = query.Fields()[0];
        return field->IsNull() ? Default : field->AsVariant();
    } catch (...) {
        Log(QStringLiteral("ERROR ReadValueFromSQL: ") + FailureText, 0);
        throw;
    }
}

QVariant TUpdaterData::ReadValueFromSQL(const QString &SQL, const QVariant &Default)
{
    Log(SQL, 5);
    return ReadValue(SQL, Default, SQL);
}

QVariant TUpdaterData::ReadValueQuietly(const QString &SQL, const QVariant &Default)
{
    return ReadValue(SQL, Default, xp::maskSecretLiterals(SQL));
}

std::unique_ptr<TqdmQuery> TUpdaterData::CreateDataSetFromSQL(const QString &SQL)
{
    if (QuerySource) {
        try {
            return QuerySource(SQL);
        } catch (...) {
            Log(QStringLiteral("ERROR CreateDataSetFromSQL: ") + SQL, 0);
            throw;
        }
    }
    auto query = std::make_unique<TqdmQuery>();
    try {
        EnsureConnected();
        query->SetConnection(m_connection.get());
        query->SetSQL(SQL);
        query->Open();
    } catch (...) {
        query.reset();
        Log(QStringLiteral("ERROR CreateDataSetFromSQL: ") + SQL, 0);
        throw;
    }
    return query;
}

QString TUpdaterData::QuoteSQLString(const QString &Text)
{
    return qdmDataSet::SqlStringLiteral(Text);
}

void TUpdaterData::ExecuteSQL(const QString &SQL)
{
    if (SQL.isEmpty())
        return;
    try {
        EnsureConnected();
        m_connection->Exec(SQL, QStringLiteral(";"));
    } catch (const std::exception &e) {
        Log(SQL + QStringLiteral("\r\n") + errorMessage(e), 5);
        throw;
    }
    Log(SQL, 10);
}

// --- version records ---------------------------------------------------------------------

QString TUpdaterData::ReadVersionXml(const QString &SQL, const QString &VersionText, const QString &FilesText,
                                     TListKind Kind, TUpdateList *FileList, TUpdateList *CommandList,
                                     QString &Current)
{
    Log(QStringLiteral("Получение версии с сервера..."), 5);
    const std::unique_ptr<TqdmQuery> query = CreateDataSetFromSQL(SQL);
    QString version;
    if (!query->IsEmpty()) {
        query->First();
        VersionRowId = query->Fields()[0]->AsInteger();
        const QDomDocument document = xp::loadXml(query->Fields()[1]->AsBytes().trimmed());
        const QDomElement element = document.documentElement().firstChildElement(QStringLiteral("Version"));
        if (element.isNull())
            return QString();
        version = childText(element, QStringLiteral("Number")).trimmed();
        Log(VersionText + version, 5);
        if (FileList || CommandList) {
            Log(FilesText + version, 3);
            LoadServerFileList(Kind, version, FileList, CommandList);
        }
    }
    Current = version;
    return version;
}

QString TUpdaterData::ReadDbVersionXml(TUpdateList *ClientList, TUpdateList *CommandList)
{
    return ReadVersionXml(QStringLiteral("select id,xml from xp_version where xml <>''"), QStringLiteral("Версия БД: "),
                          QStringLiteral("Загрузка сведений о файлах версии "), TListKind::Client, ClientList,
                          CommandList, CurrentDbVersion);
}

QString TUpdaterData::ReadUpdaterVersionXml(TUpdateList *UpdaterList)
{
    return ReadVersionXml(QStringLiteral("select id,updaterxml from xp_version where updaterxml <>''"),
                          QStringLiteral("Версия системы обновлений: "),
                          QStringLiteral("Загрузка сведений о файлах системы обновления "), TListKind::Updater,
                          UpdaterList, nullptr, CurrentUpdaterVersion);
}

// --- connection and session --------------------------------------------------------------

QString TUpdaterData::AddressText() const
{
    return m_connection->EndPoint();
}

QString TUpdaterData::ConnectionFailure(const std::exception &Error) const
{
    return xp::format(QStringLiteral("Ошибка подключения к %s:%d/%s %s (%s)"),
                      {m_connection->RemoteHost(), int(m_connection->RemotePort()), m_connection->Database,
                       errorClassName(Error), xp::maskSecretLiterals(errorMessage(Error))});
}

bool TUpdaterData::ConnectDatabase()
{
    TqdmConnection &c = *m_connection;
    const QString host = c.RemoteHost();
    if (host.isEmpty() || host == QLatin1String("0.0.0.0")) {
        Log(QStringLiteral("Не правильно задан адрес сервера в файле настроек"), 0);
        return false;
    }
    c.SetConnected(false);
    c.ClientRunMode = rmClientUpdater;
    c.ConnectionTag = QStringLiteral("UPDATER");
    try {
        c.SetTimeOut(30);
        c.SetConnected(true);
        c.Identify();
        c.SetTimeOut(300);
        // A new session under a service that checks logins serves nothing before one.
        c.LoginAgain();
        Log(xp::format(QStringLiteral("%s:%d/%s - соединение с БД установлено"),
                       {host, int(c.RemotePort()), c.Database}),
            3);
        RegisterLogin(QString(), 0);
        return true;
    } catch (const std::exception &e) {
        c.SetConnected(false);
        Log(ConnectionFailure(e), 0);
        return false;
    }
}

void TUpdaterData::ReconnectDatabase()
{
    TqdmConnection &c = *m_connection;
    try {
        c.SetConnected(false);
        Sleep(100);
        c.SetConnected(true);
        c.Identify();
        c.LoginAgain();
        Log(xp::format(QStringLiteral("%s:%d/%s - переподключение к серверу"),
                       {c.RemoteHost(), int(c.RemotePort()), c.Database}),
            5);
        RegisterLogin(QString(), 0);
    } catch (const std::exception &e) {
        c.SetConnected(false);
        Log(ConnectionFailure(e), 0);
        throw;
    }
}

void TUpdaterData::Disconnect()
{
    m_connection->SetConnected(false);
}

bool TUpdaterData::CheckUserLogin(const QString &Login, const QString &Password, bool Register)
{
    TqdmConnection &c = *m_connection;
    const QString host = c.RemoteHost();
    if (host.isEmpty() || host == QLatin1String("0.0.0.0")) {
        Log(QStringLiteral("Не правильно задан адрес сервера в файле настроек"), 0);
        return false;
    }
    try {
        c.SetConnected(false);
        c.SetConnected(true);
        c.ProgramName.clear();
        c.ProgramVersion = UpdaterVersion();
        c.Identify();
        c.SetTimeOut(300);
        int mid = 0;
        if (hasFeature(c.Features(), TServerFeature::Authentication)) {
            // The service checks the password and serves nothing before; the
            // session log of a session nobody logged in to is not written.
            mid = c.Login(0, Login, StoredPasswordForm(Password));
            if (mid > 0 && Register)
                BeginSessionLog();
        } else {
            if (Register)
                BeginSessionLog();
            mid = ReadValueQuietly(xp::format(QStringLiteral("select coalesce((select min(p.mid) from people p where "
                                                             "p.login=%s and p.password=%s),0) "),
                                              {QuoteSQLString(Login), QuoteSQLString(StoredPasswordForm(Password))}),
                                   0)
                      .toInt();
        }
        if (mid <= 0) {
            Log(Login + QStringLiteral(" - неверное имя пользователя или пароль"), 0);
            return false;
        }
        const QString rights = xp::format(
            QStringLiteral("select p.login from people p join xp_personal_file pf on pf.mid = p.mid "
                           "and pf.workstatus in ('Работает', 'Служебная учётная запись') "
                           "where p.mid = %d and p.mid in (select t.mid from teachers t) and (%s or "
                           "(not exists (select 1 from xp_access_rasdel r where r.name = 'Синхронизация БД') "
                           "and %s and %s)) limit 1"),
            {mid, fullRightOn(QStringLiteral("Синхронизация БД")),
             fullRightOn(QStringLiteral("Доступ к информационным ресурсам")), fullRightOn(QStringLiteral("Версии"))});
        if (ReadValueFromSQL(rights, QVariant()).isNull()) {
            Log(Login + QStringLiteral(" - доступ запрещен"), 0);
            return false;
        }
        Log(xp::format(QStringLiteral("%s@%s:%d/%s - соединение с БД установлено"),
                       {Login, host, int(c.RemotePort()), c.Database}),
            3);
        UserLogin = Login;
        UserMid = mid;
        if (Register)
            RegisterLogin(Login, mid);
        UpdateFileLogExists =
            ReadValueFromSQL(QStringLiteral("select count(*) from information_schema.tables where "
                                            "table_name='update_file_log' and table_schema=current_schema and "
                                            "table_catalog=current_database() "),
                             0)
                .toInt() > 0;
        return true;
    } catch (const std::exception &e) {
        c.SetConnected(false);
        Log(ConnectionFailure(e), 0);
        return false;
    }
}

void TUpdaterData::RegisterLogin(const QString &Login, qint32 Mid)
{
    const QString who = Environment->UserName();
    const QString computer = Environment->ComputerName();
    const QString address = AddressText();
    const QString mac = TUTilMac::GetMacAddress();
    Log(xp::format(QStringLiteral("Обновление производится %s@%s (%s) [%s], версия %s"),
                   {who, computer, address, mac, UpdaterVersion()}),
        3);
    m_connection->Exec(QStringLiteral("DROP EVENT TRIGGER IF EXISTS test_trigger; "), QStringLiteral(";"));
    m_connection->Exec(
        xp::format(QStringLiteral("drop table if exists LocalInfo;\r\ncreate temporary table LocalInfo (HostName "
                                  "varchar(100), HostIP varchar(23), UserLogin varchar(50), MacAddress varchar(50));\r\n"
                                  "insert into LocalInfo (HostName, HostIP, UserLogin, MacAddress) values (%s, %s, %s, %s);"),
                   {QuoteSQLString(who + u'@' + computer), QuoteSQLString(address),
                    QuoteSQLString(QStringLiteral("!UPDATER!")), QuoteSQLString(mac)}),
        QStringLiteral(";"));
    if (Mid <= 0)
        return;
    LoginRegisterKey =
        ReadValueFromSQL(xp::format(QStringLiteral("INSERT INTO xp_login_register (subsystem,version, dateenter, login, "
                                                   "mid,  computername) VALUES (%s,%s,now(),%s,%d,%s) RETURNING xp_key; "),
                                    {QuoteSQLString(ApplicationTitle()), QuoteSQLString(UpdaterVersion()),
                                     QuoteSQLString(Login), Mid,
                                     QuoteSQLString(who + u'@' + computer + u'[' + address + u']')}),
                         0)
            .toInt();
}

QString TUpdaterData::StoredPasswordForm(const QString &Password)
{
    const QByteArray once = TDCP_sha1::Digest(Password.toUtf8());
    return u'*' + QString::fromLatin1(TDCP_sha1::Digest(once).toHex().toUpper());
}

bool TUpdaterData::ShowLogin(QString &Login, QString &Password)
{
    return ::ShowLogin(qobject_cast<QWidget *>(parent()), Login, Password);
}

// --- server file lists and settings ------------------------------------------------------

void TUpdaterData::LoadServerFileList(TListKind Kind, const QString &Version, TUpdateList *FileList,
                                      TUpdateList *CommandList)
{
    const QString path = xp::format(Kind == TListKind::Client ? QStringLiteral("update\\%s.xml")
                                                               : QStringLiteral("updater\\%s.xml"),
                                    {Version});
    if (!m_connection->ServerFileExists(path))
        return;
    QDomDocument document;
    try {
        TMemoryStream stream;
        m_connection->DownloadFileDB(path, stream);
        document = xp::loadXml(stream.Bytes());
    } catch (const std::exception &e) {
        Log(xp::format(QStringLiteral("Ошибка загрузки файла с описанием обновления %s.xml %s"),
                       {Version, errorMessage(e)}),
            0);
        throw;
    }
    const QDomElement version = document.documentElement().firstChildElement(QStringLiteral("Version"));
    if (version.isNull())
        return;
    const QDomElement files = version.firstChildElement(QStringLiteral("Files"));
    if (FileList && !files.isNull()) {
        for (QDomElement f = files.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            const QString fileName = f.firstChildElement(QStringLiteral("FileName")).isNull()
                                         ? DefaultListFileName
                                         : childText(f, QStringLiteral("FileName"));
            TUpdateFileInfo *entry = AddFileInfo(*FileList, childText(f, QStringLiteral("Name")),
                                                 childText(f, QStringLiteral("Version")),
                                                 childText(f, QStringLiteral("Hash")), fileName,
                                                 childText(f, QStringLiteral("Access")),
                                                 childText(f, QStringLiteral("Action")));
            entry->Zip = f.attribute(QStringLiteral("zip")) == QLatin1String("true");
        }
    }
    const QDomElement commands = version.firstChildElement(QStringLiteral("Commands"));
    if (CommandList && !commands.isNull()) {
        for (QDomElement c = commands.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            AddFileInfo(*CommandList, childText(c, QStringLiteral("Name")), QString(), QString(),
                        childText(c, QStringLiteral("FileName")), QString(), childText(c, QStringLiteral("Action")));
    }
}

void TUpdaterData::LoadSettings(const QString &FileName, const QString &Section)
{
    Log(xp::format(QStringLiteral("Загрузка настроек (%s) [%s]"), {FileName, Section}), 5);
    DoStructure = true;
    DoData = true;
    DoClient = true;
    DoVersion = true;
    if (QFileInfo::exists(FileName)) {
        try {
            m_settings->ReadSettings(FileName);
            Log(xp::format(QStringLiteral("Сервер для обновления %s:%d/%s"),
                           {m_settings->Host, m_settings->Port, m_settings->Database}),
                3);
            m_connection->SetRemoteHost(m_settings->Host);
            m_connection->SetRemotePort(quint16(m_settings->Port));
            m_connection->Database = m_settings->Database;
        } catch (const std::exception &e) {
            Log(xp::format(QStringLiteral("Ошибка загрузки %s"), {errorMessage(e)}), 0);
        }
    } else {
        Log(QStringLiteral("Файл настроек не найден и будет создан заново."), 2);
    }
    m_connection->SetTimeOut(200);
}

void TUpdaterData::SaveSettings(const QString &FileName)
{
    m_settings->Host = m_connection->RemoteHost();
    m_settings->Port = quint16(m_connection->RemotePort());
    m_settings->Database = m_connection->Database;
    m_settings->WriteSettings(FileName);
}

bool TUpdaterData::IsNewerVersion(const QString &Current, const QString &Candidate)
{
    const QStringList current = Current.split(u'.');
    const QStringList candidate = Candidate.split(u'.');
    const auto part = [](const QStringList &fields, int i) {
        bool ok = false;
        const int n = fields.value(i).toInt(&ok, 10);
        return ok ? n : 0;
    };
    for (int i = 0; i < 4; ++i) {
        const int a = part(current, i);
        const int b = part(candidate, i);
        if (a < b)
            return true;
        if (a > b)
            return false;
    }
    return false;
}

QString TUpdaterData::Sha1OfStrings(const QStringList &List)
{
    QByteArray bytes;
    for (const QString &line : List)
        bytes += (line + PlatformLineBreak).toUtf8();
    m_sha->Init();
    m_sha->Update(bytes);
    return QString::fromLatin1(m_sha->Final().toHex().toUpper());
}

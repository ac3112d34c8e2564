// The data module: settings file, connection, locks, file-operation record,
// database version. The query and fill operations are in xpDataModuleQueries.cpp.
#include "xpDataModuleUnit.h"

#include "Exceptions.h"
#include "IniFile.h"
#include "PoTranslator.h"
#include "ProtocolCodes.h"
#include "Streams.h"
#include "StringList.h"
#include "TextUtils.h"
#include "Format.h"
#include "LogCategories.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"
#include "xpIncomingMessage.h"
#include "xpSettingsCipher.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

TxpDataModule *&instance()
{
    static TxpDataModule *current = nullptr;
    return current;
}

constexpr QChar FieldSeparator(3);
// Digests of file contents stop here (2^28 - 1 bytes).
constexpr qint64 MaxDigestBytes = (qint64(1) << 28) - 1;

// "a/b\c.txt" -> "a/b\" and "c.txt".
void splitServerPath(const QString &path, QString &folder, QString &name)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    folder = path.left(cut + 1);
    name = path.mid(cut + 1);
}

} // namespace

TxpDataModule *xpDataModule()
{
    return instance();
}

TxpDataModule &dataModule()
{
    TxpDataModule *dm = instance();
    if (!dm)
        throw Exception(QStringLiteral("Модуль данных не создан"));
    return *dm;
}

QString GetSettingsFileName()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/selvaro/")
           + program + QStringLiteral(".app.ini");
}


TxpDataModule::TxpDataModule(QObject *Owner)
    : QObject(Owner)
{
    setObjectName(QStringLiteral("xpDataModule"));
    try {
        FAutoTestTimer = new QTimer(this);
        FAutoTestTimer->setObjectName(QStringLiteral("FAutoTestTimer"));
        FAutoTestTimer->setInterval(1000);
        connect(FAutoTestTimer, &QTimer::timeout, this, [this] {
            xp::runGuarded(this, QStringLiteral("FAutoTestTimerTimer"), QStringLiteral("data"),
                           [this] { FAutoTestTimerTimer(); });
        });

        m_connection = std::make_unique<TqdmConnection>();
        m_connection->setObjectName(QStringLiteral("qdmConnection"));
        m_connection->ProgramName = QStringLiteral("ЭФЦ ВУЗ");
        m_connection->ProgramVersion = xpApp().AppVersion;
        m_connection->OnReconnected = [this](TCustomConnection *sender) { qdmConnectionReconnected(sender); };
        m_connection->OnDisconnected = [this](TCustomConnection *sender) { qdmConnectionDisconnected(sender); };
        m_connection->OnReconnectFailed = [this](TCustomConnection *sender) { qdmConnectionReconnectFailed(sender); };
        m_connection->OnReceiveMessage = [this](QObject *sender, qint32 id, const QString &host, const QString &tag,
                                                const QString &msg) {
            // Delivered from the event loop: nothing may leave the handler.
            xp::runGuarded(this, QStringLiteral("qdmConnectionReceiveMessage"), QStringLiteral("data"),
                           [&] { qdmConnectionReceiveMessage(sender, id, host, tag, msg); });
        };
        m_connection->OnFileOp = [this](QObject *sender, qint32 mode, const QString &path, TStream *stream) {
            qdmConnectionFileOp(sender, mode, path, stream);
        };

        m_vocabulary = std::make_unique<TqdmQuery>();
        m_vocabulary->SetConnection(m_connection.get());
        m_vocabulary->SetSQL(QStringLiteral("SELECT * FROM xp_vocabulary"));
    } catch (const std::exception &e) {
        dataLog()->LogException(this, e, QStringLiteral("DataModuleCreate"));
        throw;
    }
    if (!instance())
        instance() = this;
}

TxpDataModule::~TxpDataModule()
{
    if (instance() == this)
        instance() = nullptr;
    m_connectionLost.reset();
    m_comboCache.clear();
    m_vocabulary.reset();
    if (m_connection) {
        m_connection->OnReconnected = nullptr;
        m_connection->OnDisconnected = nullptr;
        m_connection->OnReconnectFailed = nullptr;
        m_connection->OnReceiveMessage = nullptr;
        m_connection->OnFileOp = nullptr;
    }
    m_connection.reset();
}

// ----- settings and connection

bool TxpDataModule::LoadSettings(const QString &FileName, const QString &Section)
{
    const QString fileName = FileName.isEmpty() ? GetSettingsFileName() : FileName;
    if (!QFileInfo::exists(fileName)) {
        if (Dialogs
            && !Dialogs->ConfirmYesNo(
                QStringLiteral("Отсутствует файл настройки для подключения к БД.\r\nВыполнить подключение?")))
            return false;
        return SaveSettings(fileName, Section);
    }
    for (;;) {
        bool result = false;
        {
            const TIniFile ini(fileName);
            LogoType = ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("LogoType"), 1);
            bool read = true;
            if (!Section.isEmpty()) {
                Host = ini.ReadString(Section, QStringLiteral("Host"), QString());
                Port = ini.ReadInteger(Section, QStringLiteral("Port"), 7079);
                Database = ini.ReadString(Section, QStringLiteral("Database"), QString());
            } else {
                try {
                    const QString plain =
                        DecryptSetting(ini.ReadString(QStringLiteral("Options"), QStringLiteral("ConnectionString"), QString()));
                    const qsizetype first = plain.indexOf(FieldSeparator);
                    if (first < 0)
                        return false;
                    const QString rest = plain.mid(first + 1);
                    const qsizetype second = rest.indexOf(FieldSeparator);
                    if (second < 0)
                        return false;
                    Host = plain.left(first);
                    Port = xp::strToInt(rest.left(second));
                    Database = rest.mid(second + 1);
                } catch (const std::exception &e) {
                    // A text that does not decipher or a port that is no number: a damaged file.
                    dataLog()->LogException(this, e, QStringLiteral("LoadSettings"));
                    read = false;
                }
            }
            // A port the protocol cannot carry counts as a damaged file too.
            if (read && Port > 0 && Port <= 65535) {
                m_connection->SetRemoteHost(Host);
                m_connection->SetRemotePort(quint16(Port));
                m_connection->Database = Database;
                try {
                    result = !m_connection->RemoteHost().isEmpty() && m_connection->RemotePort() > 0
                             && OpenConnection(true);
                } catch (const std::exception &) {
                    result = false;
                }
            }
        }
        if (result)
            return true;
        if (Dialogs && !Dialogs->ConfirmYesNo(QStringLiteral("Файл настроек испорчен!\r\nВыполнить подключение?")))
            return false;
        if (!SaveSettings(fileName, Section))
            return false;
    }
}

bool TxpDataModule::SaveSettings(const QString &FileName, const QString &Section)
{
    const QString fileName = FileName.isEmpty() ? GetSettingsFileName() : FileName;
    {
        // The right to write: open for writing (creating a missing file) and close at once.
        QFile probe(fileName);
        const bool writable = probe.open(QIODevice::ReadWrite);
        probe.close();
        if (!writable) {
            if (Dialogs)
                Dialogs->ShowWarning(QStringLiteral("Отсутствуют права на создание или изменение файла настроек ")
                                     + u'"' + fileName + QStringLiteral("\"."));
            return false;
        }
    }
    QString database = m_connection->Database;
    QString host = m_connection->RemoteHost();
    quint16 port = m_connection->RemotePort();
    if (!Dialogs || !Dialogs->AskConnection(database, host, port))
        return false;
    m_connection->SetRemoteHost(host);
    m_connection->SetRemotePort(port);
    m_connection->Database = database;
    TIniFile ini(fileName);
    if (!Section.isEmpty()) {
        ini.WriteString(Section, QStringLiteral("Host"), host);
        ini.WriteInteger(Section, QStringLiteral("Port"), port);
        ini.WriteString(Section, QStringLiteral("Database"), database);
    } else {
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("ConnectionString"),
                        EncryptSetting(host + FieldSeparator + QString::number(port) + FieldSeparator + database));
    }
    return true;
}

bool TxpDataModule::OpenConnection(bool RaiseOnError)
{
    TqdmConnection &c = *m_connection;
    c.Close();
    c.SetTimeOut(60);
    c.NewService = true;
    const TxpApp &app = xpApp();
    c.ClientRunMode = app.MenuMode ? rmConsolidated : app.ConsMode ? rmWebQuery : rmKiosk;
    QString tag = GetClientName();
    if (tag.isEmpty())
        tag = app.ComputerName + QStringLiteral("  Подключение");
    c.ConnectionTag = tag;
    // The time-out of one connection attempt, put back whatever happens.
    const auto attempt = qScopeGuard([&c, saved = c.TimeOut()] { c.SetTimeOut(saved); });
    c.SetTimeOut(5);
    try {
        c.Open();
        FAutoTestTimer->start();
        return true;
    } catch (const std::exception &e) {
        dataLog()->LogException(this, e, QStringLiteral("OpenConnection"));
        if (RaiseOnError)
            throw;
        return false;
    }
}

bool TxpDataModule::DatabaseExists(const QString &Name)
{
    if (!m_connection->Connected())
        return false;
    QString error;
    TStringList names;
    TStringList titles;
    m_connection->GetDatabaseNames(error, names, titles);
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i).compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TxpDataModule::EnsureConnection()
{
    const TClientRunMode mode = m_connection->ClientRunMode;
    m_connection->Reconnect(false, mode == rmKiosk || mode == rmWebQuery);
}

void TxpDataModule::CheckConnected()
{
    if (!m_connection->Connected())
        throw DisconnectedException();
}

bool TxpDataModule::Login(qint32 Mode, const QString &Login, const QString &Password)
{
    const qint32 userId = m_connection->Login(Mode, Login, Password);
    TxpUserInfo &user = *xpApp().UserInfo;
    user.Mid = userId;
    if (userId <= 0)
        return false;
    if (hasFeature(m_connection->Features(), TServerFeature::ClientStatistics)) {
        qint32 connected = 0;
        qint32 registered = 0;
        m_connection->GetClientInfo(connected, registered);
        user.LoginRegister = registered;
    }
    return true;
}

QString TxpDataModule::GetClientName() const
{
    const TxpApp &app = xpApp();
    const QString name = xp::trim(app.ComputerName + QStringLiteral("  ") + app.UserInfo->Login + QStringLiteral("  ")
                                  + app.UserInfo->FullName);
    return name == xp::trim(app.ComputerName) ? QString() : name;
}

bool TxpDataModule::AddLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue, bool Quiet)
{
    try {
        m_connection->AddLock(Table, KeyField, KeyValue);
        return true;
    } catch (const Exception &e) {
        LastError = e.message();
    } catch (const std::exception &e) {
        LastError = QString::fromLocal8Bit(e.what());
    }
    if (Dialogs && !Quiet)
        Dialogs->ShowWarning(LastError);
    return false;
}

void TxpDataModule::RemoveLock(const QString &Table, const QString &KeyField, const QVariant &KeyValue, bool Quiet)
{
    try {
        m_connection->RemoveLock(Table, KeyField, KeyValue);
        return;
    } catch (const Exception &e) {
        LastError = e.message();
    } catch (const std::exception &e) {
        LastError = QString::fromLocal8Bit(e.what());
    }
    if (Dialogs && !Quiet)
        Dialogs->ShowWarning(LastError);
}

bool TxpDataModule::parseVersionXml(const QString &Xml, QString &Number)
{
    QString text = Xml;
    // The text is UTF-8 whatever its declaration says.
    text.replace(QLatin1String("windows-1251"), QLatin1String("UTF-8"));
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Version")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!attributes.hasAttribute(QLatin1String("Number")))
                return false;
            Number = attributes.value(QLatin1String("Number")).toString();
            return true;
        }
    }
    return false;
}

bool TxpDataModule::GetDatabaseVersion(QString &Number, TDateTime &Date)
{
    Number.clear();
    Date = 0;
    const std::unique_ptr<TqdmQuery> q = CreateDataSetFromSQL(QStringLiteral("select xml,rdate from xp_version where xml <>''"));
    if (q->IsEmpty())
        return false;
    q->First();
    TField *rdate = q->FieldByName(u"rdate");
    Date = rdate->IsNull() ? 0 : xp::dateTimeToDays(rdate->AsDateTime());
    return parseVersionXml(q->FieldByName(u"xml")->AsString(), Number);
}

bool TxpDataModule::GetServerDatabaseVersion(QString &Number)
{
    QString xml;
    if (!m_connection->GetVersionXml(xml) || xml.isEmpty())
        return false;
    return parseVersionXml(xml, Number);
}

void TxpDataModule::RefreshLocalInfo()
{
    xpApp().WriteLocalInfo();
    m_vocabulary->Close();
    m_vocabulary->SetConnection(m_connection.get());
    m_vocabulary->Open();
}

// ----- handlers

void TxpDataModule::FAutoTestTimerTimer()
{
    m_connection->AutoTestTimer(this);
}

void TxpDataModule::qdmConnectionReceiveMessage(QObject *, qint32 IdClient, const QString &SenderHost,
                                                const QString &SenderTag, const QString &Msg)
{
    ShowIncomingMessage(IdClient, SenderHost, SenderTag, Msg);
}

void TxpDataModule::qdmConnectionReconnected(QObject *Sender)
{
    m_connectionLost.reset();
    if (OnReconnectedHook)
        OnReconnectedHook(Sender);
    RefreshLocalInfo();
}

void TxpDataModule::qdmConnectionDisconnected(QObject *)
{
    if (OnDisconnectedHook)
        OnDisconnectedHook(this);
    m_connectionLost = std::make_unique<TxpFindIndicatorForm>(this);
    m_connectionLost->SetTitle(QStringLiteral("Разрыв соединения..."));
    m_connectionLost->show();
    m_connectionLost->repaint();
}

void TxpDataModule::qdmConnectionReconnectFailed(QObject *)
{
    // The failure reaches the user as an error box, which the application-modal
    // busy window would otherwise cover and block for good.
    m_connectionLost.reset();
}

void TxpDataModule::qdmConnectionFileOp(QObject *, qint32 Mode, const QString &Path, TStream *Stream)
{
    // The service records file operations itself.
    if (hasFeature(m_connection->Features(), TServerFeature::FileOperationLog))
        return;
    QString hash = QStringLiteral("null");
    if (Stream) {
        const qint64 position = Stream->Position();
        Stream->Seek(0, TSeekOrigin::soBeginning);
        char head[16];
        const qint64 got = Stream->Read(head, sizeof(head));
        QString codes;
        for (qint64 i = 0; i < got; ++i)
            codes += QStringLiteral("%1").arg(uchar(head[i]), 2, 16, QLatin1Char('0')).toUpper();
        dataLog()->Log(3, QStringLiteral("onFile ") + codes);
        Stream->Seek(0, TSeekOrigin::soBeginning);
        DCP_md5_1.Init();
        DCP_md5_1.UpdateStream(*Stream, MaxDigestBytes);
        hash = SqlStringLiteral(QString::fromLatin1(DCP_md5_1.Final().toHex().toUpper()));
        Stream->Seek(position, TSeekOrigin::soBeginning);
    }
    const TxpApp &app = xpApp();
    QString folder;
    QString name;
    splitServerPath(Path, folder, name);
    const QString address = xp::format(QStringLiteral("%s@%s[%s]"),
                                       {app.WindowsUser, app.ComputerName, m_connection->EndPoint()});
    const QString sql = xp::format(
        QStringLiteral("INSERT INTO public.user_action_log(action_time,login, mid, action_source,version, action_type, "
                       "action_info, description, hash, address,login_register, macaddress) VALUES "
                       "(NOW(),%s,%d,%s,%s,%d,%s,%s,%s,%s, %d, %s)"),
        {SqlStringLiteral(app.UserInfo->Login), app.UserInfo->Mid,
         SqlStringLiteral(QStringLiteral("Люмера(windows клиент)")), SqlStringLiteral(app.AppVersion), Mode,
         SqlStringLiteral(name), SqlStringLiteral(folder), hash, SqlStringLiteral(address),
         app.UserInfo->LoginRegister, SqlStringLiteral(xp::workstationMacAddress())});
    m_connection->Exec(sql, QStringLiteral(";"));
}

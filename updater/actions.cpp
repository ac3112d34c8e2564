#include "actions.h"

#include "Exception.h"
#include "Format.h"
#include "Streams.h"
#include "SqlScanner.h"
#include "SqlTransaction.h"
#include "UpdaterSettings.h"
#include "UtilsUnit.h"
#include "db_action.h"
#include "genmessagesunit.h"
#include "qdmXMLCommon.h"
#include "updater_dm.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace {

// The levels of the data module's log.
constexpr int LevelError = 0;
constexpr int LevelWarning = 2;
constexpr int LevelInfo = 3;
constexpr int LevelLog = 4;
constexpr int LevelDebug = 5;

template <class T>
TActionClass actionClassOf()
{
    return [](TActionsList *Owner, const QString &Name, const QString &FileName, const QString &Action, qint32 Size,
              const QString &CRC32) -> std::unique_ptr<TUpdateAction> {
        return std::make_unique<T>(Owner, Name, FileName, Action, Size, CRC32);
    };
}

std::map<QString, TActionClass> &actionClasses()
{
    static std::map<QString, TActionClass> classes{
        {QStringLiteral("SQL"), actionClassOf<TSQLAction>()},
        {QStringLiteral("DatabaseVersionXML"), actionClassOf<TVersionAction>()},
        {QStringLiteral("Service"), actionClassOf<TServiceAction>()},
        {QStringLiteral("DatabaseCompare"), actionClassOf<TDBAction>()},
        {QStringLiteral("DatabaseVersionFile"), actionClassOf<TClientAction>()},
    };
    return classes;
}

// The text of the element's first child; empty for an absent element.
QString firstChildText(const QDomElement &Parent, const QString &Name)
{
    const QDomElement e = Parent.firstChildElement(Name);
    return e.isNull() ? QString() : e.firstChild().nodeValue();
}

qint32 sizeOf(const QString &Text)
{
    bool ok = false;
    const qint32 size = Text.toInt(&ok, 10);
    return ok ? size : 0;
}

QByteArray readWholeFile(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, file.errorString()));
    return file.readAll();
}

} // namespace

QString PackagePath(const QString &Folder, const QString &Name)
{
    // Names come from the package: nothing outside its folder is read.
    const QString root = QDir::cleanPath(QDir(Folder).absolutePath());
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(Name));
    if (Name.isEmpty() || QDir::isAbsolutePath(Name) || !path.startsWith(root + u'/'))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". Outside the package folder").arg(Name));
    return path;
}

bool IsPackageVersionText(const QString &Version)
{
    if (Version.isEmpty() || Version.contains(QStringLiteral("..")))
        return false;
    for (QChar c : Version) {
        if (!(c.isDigit() && c.unicode() < 128) && !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && c != u'.'
            && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

void RegisterActionClass(const QString &Action, TActionClass Class)
{
    actionClasses()[Action] = std::move(Class);
}

// --- actions -----------------------------------------------------------------------------

TUpdateAction::TUpdateAction(TActionsList *Owner_, const QString &Name_, const QString &FileName_,
                             const QString &Action_, qint32 Size_, const QString &CRC32_)
    : Owner(Owner_), Name(Name_), FileName(FileName_), Action(Action_), Size(Size_), CRC32(CRC32_)
{
}

TUpdateAction::~TUpdateAction() = default;

bool TUpdateAction::Execute(bool, const QString &, QStringList &, const TPackageReader &, void *)
{
    throw EAbstractError(QStringLiteral("Abstract method called: TUpdateAction.Execute (%1)").arg(Action));
}

void TUpdateAction::ReadFile(TMemoryStream &Stream, const TPackageReader &Reader, void *Context)
{
    if (Reader) {
        Reader(Context, *this, Owner->Folder, Stream);
        return;
    }
    const QByteArray bytes = readWholeFile(PackagePath(Owner->Folder, FileName));
    Stream.WriteBuffer(bytes.constData(), bytes.size());
    Stream.SetPosition(0);
}

QString TUpdateAction::ReadText(const TPackageReader &Reader, void *Context)
{
    TMemoryStream stream;
    ReadFile(stream, Reader, Context);
    return QString::fromUtf8(stream.Bytes());
}

bool TSQLAction::Execute(bool Demo, const QString &, QStringList &Errors, const TPackageReader &Reader, void *Context)
{
    TUpdaterData *dm = Owner->DataModule;
    const QFileInfo file(FileName);
    const QString version = file.completeBaseName();
    if (version == QLatin1String("999.999.999.999"))
        return true;
    if (TVersion::Compare(dm->CurrentDbVersion, version) >= 0)
        return true;
    TVersion key;
    key.Parse(version);
    QString part = key.Tail;
    if (part.startsWith(u'.'))
        part.remove(0, 1);
    const bool scriptLog =
        dm->ReadValueFromSQL(QStringLiteral("select count(*) from information_schema.tables where "
                                            "table_name='update_file_log'  and table_schema=current_schema and "
                                            "table_catalog=current_database()"),
                             0)
            .toInt()
        > 0;
    const QString check = xp::format(QStringLiteral("select count(*) from updater_scripts_log where version_number=%d "
                                                    "and coalesce(part_title,'')=%s "),
                                     {key.Build, SqlStringLiteral(part)});
    const QString record = xp::format(QStringLiteral("insert into updater_scripts_log(version_number,part_title,log_date) "
                                                     "values(%d,nullif(%s,''),now()); "),
                                      {key.Build, SqlStringLiteral(part)});
    const QString script = ReadText(Reader, Context);
    try {
        if (Demo || (scriptLog && dm->ReadValueFromSQL(check, 0).toInt() != 0)) {
            Owner->Log(QStringLiteral("Скрипт был выполнен ранее ") + file.fileName(), LevelWarning);
        } else {
            Owner->Log(QStringLiteral("Запуск на исполнение ") + file.fileName(), LevelLog);
            if (scriptLog && ScriptFitsOneTransaction(script)) {
                // The script and its log row stand or fall together: a lost
                // connection between them cannot run it again next time.
                TqdmTransaction transaction(dm->Connection(), [dm](const QString &SQL) { dm->ExecuteSQL(SQL); });
                dm->ExecuteSQL(script);
                dm->ExecuteSQL(record);
                transaction.Commit();
            } else {
                dm->ExecuteSQL(script);
                if (scriptLog)
                    dm->ExecuteSQL(record);
            }
        }
    } catch (const std::exception &e) {
        Errors << ExceptionText(e);
        return false;
    }
    return true;
}

bool TServiceAction::Execute(bool, const QString &, QStringList &Errors, const TPackageReader &, void *)
{
    Errors << xp::format(QStringLiteral("Обновление остановлено записью \"%s\" (Service): записи этого вида не выполняются"),
                         {Name.isEmpty() ? FileName : Name});
    return false;
}

namespace {

QStringList actionsCodeWords(const QString &Code)
{
    return Code.toUpper().split(QRegularExpression(QStringLiteral("[^A-Z_]+")), Qt::SkipEmptyParts);
}

// The text between the tags of $tag$...$tag$.
QString actionsDollarBody(QStringView Quoted, bool Closed)
{
    const qsizetype open = Quoted.indexOf(u'$', 1);
    if (open < 0)
        return QString();
    const qsizetype tag = open + 1;
    const qsizetype end = Closed && Quoted.size() >= 2 * tag ? Quoted.size() - tag : Quoted.size();
    return Quoted.mid(tag, end - tag).toString();
}

} // namespace

bool ScriptFitsOneTransaction(const QString &Script)
{
    // The statements' own words, read as the server reads the text: comments
    // are left out, literals, quoted names and dollar-quoted bodies stand as
    // one word, ";" ends a statement. The quoted texts of each statement are
    // kept besides: the body of a DO block runs as its statement runs.
    QStringList statements;
    QList<QStringList> bodies{{}};
    QString current;
    for (const xp::TSqlSpan &span : xp::sqlSpans(Script)) {
        if (span.part == xp::TSqlPart::LineComment || span.part == xp::TSqlPart::BlockComment) {
            current += u' ';
        } else if (span.part != xp::TSqlPart::Code) {
            current += QStringLiteral(" x ");
            if (span.part == xp::TSqlPart::Literal)
                bodies.last() << xp::sqlLiteralValue(Script, span);
            else if (span.part == xp::TSqlPart::DollarQuoted)
                bodies.last() << actionsDollarBody(QStringView(Script).mid(span.begin, span.end - span.begin), span.closed);
        } else {
            for (const QChar c : QStringView(Script).mid(span.begin, span.end - span.begin)) {
                if (c == u';') {
                    statements << current;
                    current.clear();
                    bodies << QStringList();
                } else {
                    current += c;
                }
            }
        }
    }
    statements << current;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QStringList words = actionsCodeWords(statements.at(i));
        if (words.isEmpty())
            continue;
        const QString first = words.at(0), second = words.value(1);
        // A block that commits, rolls back or calls a procedure (which may
        // commit) is refused inside a transaction block.
        if (first == QLatin1String("DO")) {
            for (const QString &body : std::as_const(bodies.at(i))) {
                QString code;
                for (const xp::TSqlSpan &span : xp::sqlSpans(body))
                    code += span.part == xp::TSqlPart::Code ? body.mid(span.begin, span.end - span.begin) : QStringLiteral(" ");
                const QStringList inner = actionsCodeWords(code);
                if (inner.contains(QLatin1String("COMMIT")) || inner.contains(QLatin1String("ROLLBACK"))
                    || inner.contains(QLatin1String("CALL")))
                    return false;
            }
        }
        static const QStringList control{QStringLiteral("BEGIN"), QStringLiteral("START"), QStringLiteral("COMMIT"),
                                         QStringLiteral("END"), QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),
                                         QStringLiteral("CALL"), QStringLiteral("VACUUM")};
        if (control.contains(first))
            return false;
        if ((first == QLatin1String("CREATE") || first == QLatin1String("DROP"))
            && (second == QLatin1String("DATABASE") || second == QLatin1String("TABLESPACE")))
            return false;
        if ((first == QLatin1String("CREATE") || first == QLatin1String("DROP") || first == QLatin1String("ALTER"))
            && second == QLatin1String("SUBSCRIPTION"))
            return false;
        if (first == QLatin1String("ALTER") && second == QLatin1String("SYSTEM"))
            return false;
        if (first == QLatin1String("REINDEX") && (second == QLatin1String("DATABASE") || second == QLatin1String("SYSTEM")))
            return false;
        if (first == QLatin1String("CLUSTER") && (words.size() == 1 || second == QLatin1String("VERBOSE")))
            return false;
        if (first == QLatin1String("DISCARD") && second == QLatin1String("ALL"))
            return false;
        if (first != QLatin1String("REFRESH") && words.contains(QLatin1String("CONCURRENTLY")))
            return false;
    }
    return true;
}

bool TVersionAction::Execute(bool Demo, const QString &, QStringList &Errors, const TPackageReader &Reader,
                             void *Context)
{
    TUpdaterData *dm = Owner->DataModule;
    if (!dm->DoVersion)
        return true;
    const QString document = ReadText(Reader, Context);
    if (Demo)
        return true;
    try {
        Owner->Log(QStringLiteral("Обновление информации о версии в БД"), LevelInfo);
        // The bytes as a hex literal: an escape-string text would pass
        // through the bytea escape input and lose its backslashes.
        dm->ExecuteSQL(xp::format(
            QStringLiteral("insert into xp_version(relise,rdate,description,xml) select t.* from (select 0 as relise, "
                           "now() as rdate,'Установленная версия' as description, %0:s::bytea as xml ) t where not "
                           "exists (select 1 from xp_version); update xp_version set  rdate=now(), xml=%0:s::bytea;"),
            {document.isEmpty() ? QStringLiteral("''") : StreamToSqlBytea(document.toUtf8())}));
        Owner->Log(QStringLiteral("Иинформация о версии в БД обновлена"), LevelInfo);
    } catch (const std::exception &e) {
        Errors << ExceptionText(e);
        return false;
    }
    return true;
}

bool TClientAction::Execute(bool Demo, const QString &, QStringList &Errors, const TPackageReader &Reader,
                            void *Context)
{
    bool result = false;
    try {
        if (Demo) {
            result = true;
        } else {
            TMemoryStream package;
            ReadFile(package, Reader, Context);
            TUpdaterData *dm = Owner->DataModule;
            result = dm->PublishPackage(package, dm->PackageVersion);
        }
        if (result)
            Owner->Log(QStringLiteral("Обновление файлов программы завершено"), LevelInfo);
        else
            Errors << QStringLiteral("Возникла ошибка при обновлении файлов программы");
    } catch (const std::exception &e) {
        Errors << ExceptionText(e);
        result = false;
    }
    return result;
}

// --- the list ----------------------------------------------------------------------------

TActionsList::TActionsList(const QString &Folder_, TUpdaterData *DataModule_) : DataModule(DataModule_), Folder(Folder_)
{
}

TActionsList::~TActionsList() = default;

bool TActionsList::Log(const QString &Text, int Level) const
{
    return DataModule ? DataModule->Log(Text, Level) : false;
}

TActionClass TActionsList::ActionClassFor(const QString &Action)
{
    const auto &classes = actionClasses();
    const auto at = classes.find(Action);
    return at == classes.end() ? actionClassOf<TUpdateAction>() : at->second;
}

TUpdateAction *TActionsList::AddAction(const TActionClass &Class, const QString &Name, const QString &FileName,
                                       const QString &Action, qint32 Size, const QString &CRC32)
{
    m_items.push_back(Class(this, Name, FileName, Action, Size, CRC32));
    return m_items.back().get();
}

TUpdateAction *TActionsList::NewAction(const TActionClass &Class, const QString &Action)
{
    return AddAction(Class, QString(), QString(), Action, 0, QString());
}

void TActionsList::LoadCommandList(const QString &FileName)
{
    Log(QStringLiteral("Загрузка списка команд из файла ") + FileName, LevelDebug);
    const QDomDocument document = xp::loadXml(readWholeFile(Folder + u'/' + FileName));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("Updater"))
        return;
    const QDomElement version = root.firstChildElement(QStringLiteral("Version"));
    if (version.isNull() || version.firstChildElement(QStringLiteral("Number")).isNull())
        return;
    if (!acceptVersion(firstChildText(version, QStringLiteral("Number"))))
        return;
    if (DataModule)
        DataModule->PackageVersion = Version;
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const QString folderPart = slash < 0 ? QString() : FileName.left(slash + 1);
    const QDomElement files = version.firstChildElement(QStringLiteral("Files"));
    for (QDomElement f = files.firstChildElement(QStringLiteral("File")); !f.isNull();
         f = f.nextSiblingElement(QStringLiteral("File"))) {
        const QString action = firstChildText(f, QStringLiteral("Action"));
        AddAction(ActionClassFor(action), firstChildText(f, QStringLiteral("Name")),
                  folderPart + firstChildText(f, QStringLiteral("FileName")), action,
                  sizeOf(firstChildText(f, QStringLiteral("Size"))), firstChildText(f, QStringLiteral("CRC32")));
    }
}

void TActionsList::LoadUpdateData(const QByteArray &Document)
{
    const QDomDocument document = xp::loadXml(Document);
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("update_data") || root.firstChildElement(QStringLiteral("Number")).isNull())
        return;
    if (!acceptVersion(firstChildText(root, QStringLiteral("Number"))))
        return;
    if (DataModule)
        DataModule->PackageVersion = Version;
    const QDomElement files = root.firstChildElement(QStringLiteral("files"));
    for (QDomElement f = files.firstChildElement(QStringLiteral("File")); !f.isNull();
         f = f.nextSiblingElement(QStringLiteral("File"))) {
        const QString action = firstChildText(f, QStringLiteral("Action"));
        TUpdateAction *a = NewAction(ActionClassFor(action), action);
        a->Name = firstChildText(f, QStringLiteral("Name"));
        a->FileName = firstChildText(f, QStringLiteral("FileName"));
        a->DiskName = firstChildText(f, QStringLiteral("diskName"));
        a->Code = firstChildText(f, QStringLiteral("Code"));
        a->CRC32 = firstChildText(f, QStringLiteral("CRC32"));
        a->Hash = firstChildText(f, QStringLiteral("Hash"));
        a->Size = sizeOf(firstChildText(f, QStringLiteral("Size")));
    }
}

bool TActionsList::acceptVersion(const QString &Text)
{
    // The version names the working folder: a package whose version could
    // lead out of it is refused as a damaged one.
    if (!IsPackageVersionText(Text)) {
        Refused = true;
        Log(QStringLiteral("Файлы обновления повреждены: недопустимый номер версии ") + Text, LevelError);
        return false;
    }
    Version = Text;
    return true;
}

bool TActionsList::ExecuteActions(bool Demo, const QString &WorkFolder, const TPackageReader &Reader, void *Context)
{
    if (Refused)
        return false;
    bool result = true;
    Log(QStringLiteral("Рабочий каталог обновления ") + WorkFolder, LevelDebug);
    TUpdaterData &dm = *DataModule;
    const QString dbVersion = dm.ReadDbVersionXml(nullptr, nullptr);
    const qint32 order = TVersion::Compare(dbVersion, dm.PackageVersion);
    if (order > 0) {
        Log(QStringLiteral("Обновление БД не требуется"), LevelInfo);
        return true;
    }
    if (order == 0) {
        const bool again = dm.Settings()->Admin && dm.Dialogs
            && dm.Dialogs->ConfirmYesNo(xp::format(QStringLiteral("Версии совпадают %s. Обновить?"), {dbVersion}));
        if (!again) {
            Log(QStringLiteral("Обновление БД не требуется"), LevelInfo);
            return true;
        }
        Log(QStringLiteral("Повторное обновление ") + dbVersion, LevelInfo);
    }
    Log(xp::format(QStringLiteral("Обновление с версии %s на версию %s (деморежим-%s)."),
                   {dbVersion, dm.PackageVersion, dm.Settings()->Fictive ? QStringLiteral("да") : QStringLiteral("нет")}),
        LevelInfo);
    Log(QStringLiteral("Состав обновления:"), LevelDebug);
    for (const auto &action : m_items)
        Log(action->GetCaption(), LevelDebug);
    if (!QDir().mkpath(WorkFolder))
        throw EInOutError(QStringLiteral("Не удалось создать каталог ") + WorkFolder);
    QStringList errors;
    Log(xp::format(QStringLiteral("Служба обновления %s -> (%s)"), {QStringLiteral("1.0.4.44"), WorkFolder}), LevelInfo);
    const auto logErrors = [&] {
        for (const QString &e : errors)
            Log(e, LevelError);
    };
    try {
        for (const auto &action : m_items) {
            if (dm.StopRequested) {
                result = false;
                errors << QStringLiteral("Обновление прервано ппользователем");
                continue;
            }
            Log(action->GetCaption(), LevelLog);
            if (!action->Execute(Demo, WorkFolder, errors, Reader, Context)) {
                result = false;
                break;
            }
        }
    } catch (...) {
        logErrors();
        throw;
    }
    logErrors();
    return result;
}

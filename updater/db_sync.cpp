/*
 * Brings a live PostgreSQL database in line with a reference XML document, first its structure and
 * then its reference rows. Run loads the reference, exports the live structure, compares the two
 * into Results, and lets BuildScript turn the differences into Script, a list of lines cut into
 * batches by delimiter lines. CutCommands folds those batches into single-string commands, and
 * ExecuteSyncScript repeats the failing ones for as long as a pass still makes progress.
 * FillTables then loads rows table by table through the same executor in its other mode. The steps
 * share Reference, Results, Script and m_disabledTriggers, so they depend on the order in which
 * Run calls them.
 */
#include "db_sync.h"

#include "Clock.h"
#include "Exception.h"
#include "Exceptions.h"
#include "Format.h"
#include "SqlTransaction.h"
#include "UtilsUnit.h"
#include "etalon_data.h"
#include "pg_structure_export.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "updater_dm.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <deque>

// Starts with two dashes, so PostgreSQL reads the line as a comment and a saved script stays plain
// SQL. The methods that write the script and CutCommands must use the same text, or the batches
// run together.
const QString SyncDelimiterLine = QStringLiteral("-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands");
// Stands for a line break inside a command, so that a whole batch fits in one string.
// ExecuteSyncScript turns it back into a real break before sending, which also happens to any such
// text that was already in the SQL.
const QString SyncLineBreakMarker = QStringLiteral("{##&CR&LF##}");

namespace {

const QString SyncStopText = QStringLiteral("Выполнение прервано");

// Writes to standard output and flushes at once, so the line is out even if the process ends soon
// after. On Windows it does nothing.
void syncConsoleLine(const QString &Line)
{
#ifndef Q_OS_WIN
    std::fputs((Line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
#else
    Q_UNUSED(Line);
#endif
}

// Copies the item texts in order and leaves out the attached objects. A null list gives an empty
// result, so callers can pass a side that has no definition.
QStringList definitionLines(const TObjectStrings *Lines)
{
    QStringList out;
    if (Lines)
        for (const auto &item : Lines->Items)
            out << item.Text;
    return out;
}

// The attribute list attached to line 0 of a definition.
QString headerValue(const TObjectStrings *Lines, int Index)
{
    if (!Lines || Lines->Items.empty())
        return QString();
    const auto *header = static_cast<const TObjectStrings *>(Lines->Items.front().Object.get());
    return header && Index < int(header->Items.size()) ? header->Items[size_t(Index)].Text : QString();
}

// Lower case of A to Z only, as the dependency search compares.
QString asciiLower(const QString &Text)
{
    QString out = Text;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// Blank means that each character has a code below 33, which covers spaces, tabs and control
// characters. An empty string is blank too, while a non-breaking space (code 160) counts as text.
bool syncBlank(const QString &Line)
{
    for (QChar c : Line)
        if (c.unicode() >= 33)
            return false;
    return true;
}

// Tests a table name that becomes part of a file name, where a slash, a backslash or two dots in a
// row could lead out of the work folder. FillTables refuses such a table before building anything
// for it, even when no files are saved.
bool unsafeFilePart(const QString &Name)
{
    return Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QStringLiteral(".."));
}

} // namespace

// Dm is used without a null check and must outlive this object. WorkFolder is joined directly to
// names such as SQL/, so it is expected to end with a separator.
TDBSynchronizer::TDBSynchronizer(TUpdaterData *Dm, const QString &WorkFolder, bool SaveFiles, bool NoExecute)
    : m_dm(Dm), m_folder(WorkFolder), m_saveFiles(SaveFiles), m_noExecute(NoExecute)
{
}

TDBSynchronizer::~TDBSynchronizer()
{
    FreeResults();
}

void TDBSynchronizer::CreateResults()
{
    // The order has to match the result indexes used in CompareAll: 0 functions, 1 triggers, 2
    // views, 3 tables, 4 constraints. The loop runs over Results and indexes this array, so a new
    // slot in Results needs a new name here.
    static const char *const names[] = {"FuncsCompareResult", "TriggersCompareResult", "ViewsCompareResult",
                                        "TablesCompareResult", "ConstraintsCompareResult"};
    for (size_t i = 0; i < Results.size(); ++i)
        Results[i] = std::make_unique<TDBObjClassCompare>(QString::fromLatin1(names[i]));
}

void TDBSynchronizer::FreeResults()
{
    for (auto &r : Results)
        r.reset();
}

void TDBSynchronizer::CompareAll()
{
    struct Step
    {
        const char *caption;
        int kind;
        int result;
    };
    static const Step steps[] = {{"Функции", okFunctions, 0}, {"Триггеры", okTriggers, 1}, {"Представления", okViews, 2},
                                 {"Таблицы", okTables, 3}, {"Ограничения", okConstraints, 4}};
    // Each comparison fills its own slot, with the reference as the first side and the live
    // database as the second. The script methods rely on that: DB1 data is what should exist, DB2
    // data is what exists now.
    for (const Step &s : steps) {
        m_dm->Log(QString::fromUtf8(s.caption), 4);
        CompareObjectLists(*Results[size_t(s.result)], s.kind, Reference, LiveDocument, m_dm);
    }
}

void TDBSynchronizer::endBatch()
{
    // The empty line only spaces out the saved script; CutCommands drops it. The delimiter closes
    // all text added since the previous one, including lines left open by an earlier method.
    Script << SyncDelimiterLine << QString();
}

void TDBSynchronizer::closeBatch()
{
    // Ends a batch without the spacing line, for a place where a second half follows, such as a
    // drop before its create. With no text waiting, the delimiter yields an empty command, which
    // still goes through the executor.
    Script << SyncDelimiterLine;
}

void TDBSynchronizer::checkStop()
{
    // A stop request becomes an exception, so it unwinds through the same handlers as a failure.
    // It takes effect only where this method is called; a running command is not interrupted.
    if (m_dm->StopRequested)
        throw Exception(SyncStopText);
}

void TDBSynchronizer::writeLines(const QString &FileName, const QStringList &Lines)
{
    // Replaces an existing file. Each element gets one line ending in the style of the platform,
    // and breaks inside an element are written as they are.
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Не удалось записать файл ") + FileName);
    for (const QString &line : Lines) {
#ifdef Q_OS_WIN
        file.write((line + QStringLiteral("\r\n")).toUtf8());
#else
        file.write((line + u'\n').toUtf8());
#endif
    }
}

// --- the run -----------------------------------------------------------------------------

bool SynchronizeDatabase(const QByteArray &Reference, TUpdaterData *Dm, const QString &WorkFolder, QString &ErrorText,
                         bool SaveFiles, bool NoExecute)
{
    TDBSynchronizer sync(Dm, WorkFolder, SaveFiles, NoExecute);
    return sync.Run(Reference, ErrorText);
}

bool TDBSynchronizer::Run(const QByteArray &ReferenceBytes, QString &ErrorText)
{
    // The stop check and the reconnect stand before the try block, so their exceptions reach the
    // caller directly. Failures inside the block are turned into ErrorText and a false result
    // instead.
    checkStop();
    ErrorText.clear();
    m_dm->Log(QStringLiteral("Синхронизация БД"), 3);
    m_dm->ReconnectDatabase();
    bool result = false;
    try {
        m_dm->Log(QStringLiteral("Загрузка эталонной базы"), 3);
        try {
            Reference = xp::loadXml(ReferenceBytes);
            QDir().mkpath(m_folder + QStringLiteral("/XML"));
            if (m_saveFiles)
                writeLines(m_folder + QStringLiteral("XML/etalon.xml"), {QString::fromUtf8(Reference.toByteArray(1))});
        } catch (const std::exception &e) {
            throw TqdmException(e, QStringLiteral("Ошибка при загрузке XML для эталонной базы."));
        }

        // Starts from an empty document, so nothing of an earlier export is left. Without
        // DoStructure it stays empty, and the comparison, the script and its execution are skipped
        // as well.
        LiveDocument = QDomDocument();
        try {
            if (m_dm->DoStructure) {
                m_dm->Log(QStringLiteral("Анализ существующей БД"), 3);
                ExportDatabaseStructure(LiveDocument, ssAllPg, QString(), m_dm);
            }
            QDir().mkpath(m_folder + QStringLiteral("XML"));
            if (m_saveFiles)
                writeLines(m_folder + QStringLiteral("XML/database.xml"), {QString::fromUtf8(LiveDocument.toByteArray(1))});
        } catch (const std::exception &e) {
            m_dm->Log(ExceptionText(e), 0);
            throw TqdmException(e, QStringLiteral("Ошибка при формировании XML для базы назначения. ") + ExceptionText(e));
        }

        CreateResults();
        if (m_dm->DoStructure) {
            try {
                m_dm->Log(QStringLiteral("Сопоставление структур"), 3);
                CompareAll();
            } catch (const std::exception &e) {
                m_dm->Log(ExceptionText(e), 0);
                throw TqdmException(e, QStringLiteral("Ошибка при сравнении баз данных "));
            }
        }

        m_dm->Log(QStringLiteral("Подготовка сервера"), 3);
        try {
            m_dm->Connection()->RunServerCommand(QStringLiteral("restart"), QString(), false);
        } catch (const std::exception &) {
            // The request is only a request.
        }
        // The pause is taken whether or not the restart request succeeded, and before BuildScript,
        // because ModifyTable already queries the live database while the script is being written.
        m_dm->Sleep(30000);

        Script.clear();
        if (m_dm->DoStructure) {
            try {
                // No delimiter follows, so this statement travels with the first batch that
                // BuildScript closes. If BuildScript adds nothing, CutCommands still returns it as
                // the one remaining command.
                Script << QStringLiteral("CREATE EXTENSION IF NOT EXISTS intarray;");
                BuildScript();
            } catch (const std::exception &e) {
                m_dm->Log(ExceptionText(e), 0);
                throw TqdmException(e, QStringLiteral("Ошибка при формировании синхронизирующего скрипта: "));
            }
        }

        QDir().mkpath(m_folder + QStringLiteral("SQL"));
        // Written before execution, so the script is on disk even if running it fails. With
        // m_noExecute set, this file is the visible outcome of the structure phase.
        if (m_saveFiles && m_dm->DoStructure) {
            const QString name = xp::format(QStringLiteral("%sSQL/!!Synchronize_%s.sql"), {m_folder, m_dm->Connection()->Database});
            writeLines(name, Script);
            m_dm->Log(QStringLiteral("Скрипт сформирован: ") + name, 5);
        }

        if (!m_noExecute && m_dm->DoStructure) {
            m_dm->Log(QStringLiteral("Синхронизация структуры БД"), 3);
            RunSyncScript(Script, QStringLiteral("_sync"));
            m_dm->Log(QStringLiteral("Синхронизация структуры БД успешно завершена"), 3);
        }

        // The comparison results and the script are no longer needed once the structure is done.
        // FillTables works from Reference alone, so only that document has to survive until then.
        FreeResults();
        Script.clear();
        result = true;
        if (m_dm->DoData && result)
            result = FillTables(ErrorText);
    } catch (const std::exception &e) {
        const QString message = ExceptionText(e);
        syncConsoleLine(QStringLiteral("ERROR pg_dbsynchronuzation ") + message);
        // FillTables may already have put a message into ErrorText before something is thrown, so
        // the new one is appended on its own line rather than replacing it.
        if (!ErrorText.isEmpty())
            ErrorText += QStringLiteral("\r\n");
        ErrorText += message;
        result = false;
    }
    // Also reached after an exception that skipped the call above. Freeing twice does no harm,
    // because the reset of an empty pointer does nothing.
    FreeResults();
    TqdmConnection &c = *m_dm->Connection();
    if (result) {
        m_dm->Log(xp::format(QStringLiteral("Синхронизация БД %s:%d/%s завершена"), {c.RemoteHost(), int(c.RemotePort()), c.Database}), 3);
        // The version row is written over a fresh connection. This stands outside the try block,
        // so a failure here goes to the caller as an exception and not through ErrorText.
        m_dm->Disconnect();
        m_dm->ConnectDatabase();
        const QString version = xp::format(QStringLiteral("update xp_version set rdate=current_date,relise=%d; "), {m_dm->LoginRegisterKey});
        // A demo run changes nothing, the version row included.
        if (m_noExecute)
            m_dm->Log(TUpdaterData::DemoNotRunText() + version, 4);
        else
            m_dm->ExecuteSQL(version);
    } else {
        m_dm->Log(xp::format(QStringLiteral("Синхронизация БД %s:%d/%s завершена  с ошибкой"),
                             {c.RemoteHost(), int(c.RemotePort()), c.Database}),
                  2);
    }
    return result;
}

// --- script sections ---------------------------------------------------------------------

void TDBSynchronizer::BuildScript()
{
    // The order of the sections matters. Views go first, because PostgreSQL refuses to change the
    // type of a column that a view uses. Tables come before foreign keys, which may refer to a
    // table created in the same run. Views return after that, followed by functions and triggers.
    // A batch that still comes too early, such as a view calling a function scripted after it,
    // fails and is repeated in the next pass of ExecuteSyncScript.
    m_disabledTriggers.clear();
    m_dm->Log(QStringLiteral("Формирование скрипта синхронизации"), 3);
    m_dm->Log(QStringLiteral("Очистка представлений"), 3);
    DropViews();
    NewTables();
    TObjectStrings &both = *Tables().InBothDB;
    for (int i = 0; i < int(both.Items.size()); ++i) {
        auto *entry = ItemObject<TDBObjCompareTables_pg>(both, i);
        if (entry && entry->State == csChanged)
            ModifyTable(*entry);
    }
    ScriptForeignKeys();
    checkStop();
    // At this point NotINDB2 holds the new views and also those DropViews moved there, so the sort
    // covers every view that ScriptObjects is about to create.
    SortViewsByDependency(*Views().NotINDB2);
    ScriptObjects(Views(), okViews);
    ScriptObjects(Functions(), okFunctions);
    ScriptObjects(Triggers(), okTriggers);
}

void TDBSynchronizer::DropViews()
{
    try {
        TObjectStrings &both = *Views().InBothDB;
        for (int i = 0; i < int(both.Items.size()); ++i) {
            auto *entry = ItemObject<TDBObjCompareLines_pg>(both, i);
            const QString name = headerValue(entry->ObjLinesDB1.get(), 0);
            m_dm->Log(name, 4);
            // Each view found on both sides is dropped, changed or not, as any of them may stand
            // in the way of a table change. CASCADE allows the drops to follow list order whatever
            // the views depend on, and IF EXISTS covers a view that an earlier CASCADE already
            // removed.
            Script << xp::format(QStringLiteral("DROP %s IF EXISTS %s CASCADE;"), {QStringLiteral("VIEW"), name});
            endBatch();
            entry->State = csOneSide;
        }
        // Moving the entries to NotINDB2 makes ScriptObjects treat the dropped views as new ones
        // and create them again. InBothDB must be cleared afterwards, since its items have been
        // moved from and hold nothing usable.
        for (auto &item : both.Items)
            Views().NotINDB2->Items.push_back(std::move(item));
        both.Items.clear();
    } catch (const std::exception &e) {
        throw TqdmException(e, QStringLiteral("DBCleanTriggers.Modify"));
    }
}

void TDBSynchronizer::NewTables()
{
    TObjectStrings &added = *Tables().NotINDB2;
    for (int i = 0; i < int(added.Items.size()); ++i) {
        const QString table = added.Items[size_t(i)].Text;
        checkStop();
        try {
            m_dm->Log(QStringLiteral("Создание таблицы ") + table, 4);
            // The whole script of a table goes into one batch. Foreign keys are kept in a separate
            // model and come later from ScriptForeignKeys, so the order of the new tables does not
            // matter for them.
            const auto lines = ItemObject<TDBObjCompareTables_pg>(added, i)->DB1Table->GetCreateScript();
            for (const auto &line : lines->Items)
                Script << line.Text;
            endBatch();
        } catch (const std::exception &e) {
            throw TqdmException(e, xp::format(QStringLiteral("Ошибка при удалении таблицы \"%s\""), {table}));
        }
    }
}

void TDBSynchronizer::ModifyTable(TDBObjCompareTables_pg &Entry)
{
    // R is the reference side and L the live side. The State marks steer everything: on a live
    // constraint 1 means it is to be dropped; on the reference side 1 means add and 2 means
    // change. Fields and indexes that exist only in the live table get no statement here, so they
    // stay.
    TDBTable_pg &R = *Entry.DB1Table;
    TDBTable_pg &L = *Entry.DB2Table;
    const QString table = R.TableName;
    const QString q = QuoteSqlName(table);
    QStringList triggers;
    {
        // Asks the live database which triggers are enabled at the moment. Those already disabled
        // are left out, so the enable statements at the end do not switch on a trigger that was
        // off before. Internal triggers, such as those behind foreign keys, are left out too.
        const auto query = m_dm->CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT  pg_trigger.tgname FROM pg_trigger JOIN pg_class ON pg_trigger.tgrelid = pg_class.oid "
                           "JOIN pg_namespace ON pg_namespace.oid = pg_class.relnamespace WHERE tgenabled<>'D' and not "
                           "tgisinternal   AND relname=%s   AND nspname=current_schema "),
            {SqlStringLiteral(table)}));
        if (!query->IsEmpty())
            for (query->First(); !query->Eof(); query->Next())
                triggers << query->Fields()[0]->AsString();
    }
    // The lock and the disable lines get no delimiter of their own. They become the head of the
    // first batch closed afterwards and are sent together with its statement.
    Script << xp::format(QStringLiteral("LOCK TABLE ONLY %s; "), {q});
    for (const QString &trigger : triggers) {
        Script << xp::format(QStringLiteral("ALTER TABLE %s DISABLE TRIGGER %s;"), {q, trigger});
        // Remembered outside the script as well, so that reenableTriggers can restore them if the
        // batch with the enable lines never succeeds. The stored table name is already quoted.
        m_disabledTriggers.append({q, trigger});
    }
    bool announced = false;
    // Logs the table title once, and only when a first real change turns up.
    const auto announce = [&] {
        if (!announced)
            m_dm->Log(QStringLiteral("Изменение таблицы ") + table, 4);
        announced = true;
    };
    // Constraints are dropped before the fields are touched, so an old constraint cannot block a
    // column change. They are created again after the fields, because a new definition may name a
    // column that was only just added.
    for (int i = 0; i < int(L.TblConstraints->Items.size()); ++i) {
        const TDBConstraint_pg *c = L.Constraint(i);
        if (c->State != 1)
            continue;
        try {
            announce();
            m_dm->Log(QStringLiteral("Удаление ограничения ") + c->Name, 5);
            Script << QStringLiteral("ALTER TABLE ") + q + QStringLiteral(" DROP CONSTRAINT ") + QuoteSqlName(c->Name) + u';';
            endBatch();
        } catch (const std::exception &e) {
            throw TqdmException(e, xp::format(QStringLiteral("Ошибка при удалении ограничения \"%s\" - %s"), {c->Name, ExceptionText(e)}));
        }
    }
    for (int i = 0; i < int(R.TblConstraints->Items.size()); ++i) {
        const TDBConstraint_pg *c = R.Constraint(i);
        if (c->State != 2)
            continue;
        try {
            announce();
            m_dm->Log(QStringLiteral("Изменение ограничения ") + c->Name, 5);
            // The drop is a command of its own, apart from the create that follows the field
            // changes. If the create fails, only the create is repeated, and the drop is not run a
            // second time.
            Script << QStringLiteral("ALTER TABLE ") + q + QStringLiteral(" DROP CONSTRAINT ") + QuoteSqlName(c->Name) + u';';
            closeBatch();
        } catch (const std::exception &e) {
            throw TqdmException(e, xp::format(QStringLiteral("Ошибка при удалении ограничения (обновление)\"%s\""), {c->Name}));
        }
    }
    try {
        for (int i = 0; i < int(R.TblFields->Items.size()); ++i) {
            const TDBField_pg *f = R.Field(i);
            if (f->State == 1) {
                announce();
                AddField(table, *f);
            } else if (f->State == 2) {
                // The live field is looked up by name, as the two tables may hold their fields in
                // different positions. A changed field without a live counterpart is passed over.
                const int j = IndexOfItem(*L.TblFields, f->Name);
                if (j >= 0) {
                    announce();
                    ModifyField(table, *f, *L.Field(j));
                }
            }
        }
        for (int i = 0; i < int(R.TblConstraints->Items.size()); ++i) {
            const TDBConstraint_pg *c = R.Constraint(i);
            if (c->State == 1) {
                announce();
                m_dm->Log(QStringLiteral("Создание ограничения ") + c->Name, 5);
                Script << R.GetConstraintScript(i);
                endBatch();
            } else if (c->State == 2) {
                Script << R.GetConstraintScript(i);
                endBatch();
            }
        }
        for (int i = 0; i < int(R.TblIndexes->Items.size()); ++i) {
            const TObjectStrings &columns = *R.IndexColumns(i);
            if (columns.Items.empty())
                continue;
            const QString name = R.TblIndexes->Items[size_t(i)].Text;
            // An index is a list with one entry per column, and the mark on the first entry speaks
            // for the whole index. That is why an index without columns is skipped just above.
            const qint32 mark = ItemObject<TDBIndex_pg>(columns, 0)->State;
            if (mark == 1) {
                announce();
                m_dm->Log(QStringLiteral("Создание индекса ") + name, 5);
                Script << R.GetIndexScript(i);
                endBatch();
            } else if (mark == 2) {
                announce();
                m_dm->Log(QStringLiteral("Изменение индекса ") + name, 5);
                Script << QStringLiteral("DROP INDEX ") + QuoteSqlName(name) + u';';
                closeBatch();
                Script << R.GetIndexScript(i);
                endBatch();
            }
        }
    } catch (const std::exception &e) {
        throw TqdmException(e, xp::format(QStringLiteral("Ошибка при обновлении таблицы \"%s\""), {table}));
    }
    // These lines also have no delimiter, so they join whatever batch is closed next, perhaps one
    // for another table or a foreign key. At the very end of a script, CutCommands returns them as
    // the last command.
    for (const QString &trigger : triggers)
        Script << xp::format(QStringLiteral("ALTER TABLE %s ENABLE TRIGGER %s;"), {q, trigger});
}

void TDBSynchronizer::AddField(const QString &Table, const TDBField_pg &F)
{
    try {
        m_dm->Log(QStringLiteral("Добавление поля ") + F.Name, 5);
        const QString q = QuoteSqlName(Table);
        const QString name = QuoteSqlName(F.Name);
        // Three cases: a nullable column is added with its full definition, a NOT NULL column in
        // two steps, and a column with a sequence default in four statements. One delimiter at the
        // end keeps the statements of a field together in one command.
        if (F.DefaultValue.left(7) != u"nextval") {
            if (F.Nullable != u"NO") {
                Script << QStringLiteral("ALTER TABLE ") + q + QStringLiteral(" ADD COLUMN ") + F.GetDefinition() + u';';
            } else {
                // PostgreSQL refuses a NOT NULL column without a default in a table that has rows,
                // so the column first arrives with a default that fills them, and NOT NULL
                // follows. An integer field without a default of its own gives DEFAULT 0::integer
                // and then SET NOT NULL. Numeric types have to match the list exactly, whereas the
                // first 17 characters decide for character varying, so character varying(20)
                // counts.
                QString line = QStringLiteral("ALTER TABLE ") + q + QStringLiteral(" ADD COLUMN ") + name + u' ' + F.FieldType;
                static const QStringList numeric = {QStringLiteral("integer"), QStringLiteral("bigint"), QStringLiteral("real"),
                                                    QStringLiteral("double precision"), QStringLiteral("money"),
                                                    QStringLiteral("numeric"), QStringLiteral("smallint")};
                if (!F.DefaultValue.isEmpty())
                    line += QStringLiteral(" DEFAULT ") + F.DefaultValue + u';';
                else if (numeric.contains(F.FieldType))
                    line += QStringLiteral(" DEFAULT 0::") + F.FieldType + u';';
                else if (F.FieldType.left(17) == u"character varying")
                    line += QStringLiteral(" DEFAULT ''::character varying;");
                else
                    line += u';';
                Script << line;
                Script << QStringLiteral("ALTER TABLE ") + q + QStringLiteral(" ALTER COLUMN ") + name + QStringLiteral(" SET NOT NULL;");
            }
        } else {
            // GetDefinition leaves a nextval default out, so the column can be added before its
            // sequence exists. The order is fixed: OWNED BY needs the column, and SET DEFAULT
            // needs the sequence.
            Script << QStringLiteral("ALTER TABLE ") + q + QStringLiteral(" ADD COLUMN ") + F.GetDefinition() + u';';
            // Skips the 9 characters of nextval(' and cuts at the next quote:
            // nextval('orders_id_seq'::regclass) gives orders_id_seq.
            QString sequence = F.DefaultValue.mid(9);
            const qsizetype quote = sequence.indexOf(u'\'');
            if (quote >= 0)
                sequence = sequence.left(quote);
            Script << QStringLiteral("CREATE SEQUENCE IF NOT EXISTS ") + sequence
                    + QStringLiteral(" START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;")
                   << QStringLiteral("ALTER SEQUENCE IF EXISTS ") + sequence + QStringLiteral(" OWNED BY ") + q + u'.' + name + u';'
                   << QStringLiteral("ALTER TABLE ONLY ") + q + QStringLiteral(" ALTER COLUMN ") + name + QStringLiteral(" SET DEFAULT ")
                    + F.DefaultValue + u';';
        }
        endBatch();
    } catch (const std::exception &e) {
        throw TqdmException(e, xp::format(QStringLiteral("Ошибка при добавлении поля %s таблицы \"%s\""), {F.Name, Table}));
    }
}

void TDBSynchronizer::ModifyField(const QString &Table, const TDBField_pg &R, const TDBField_pg &L)
{
    const QString q = QuoteSqlName(Table);
    const QString field = R.Name;
    const QString name = QuoteSqlName(field);
    const QString alter = QStringLiteral("ALTER TABLE ") + q + QStringLiteral(" ALTER COLUMN ") + name;
    try {
        m_dm->Log(QStringLiteral("Изменение поля ") + field, 5);
        // serial and bigserial are not real column types in PostgreSQL but shorthand for integer
        // and bigint with a sequence default. A change between such a pair therefore needs no TYPE
        // statement, only work on the default.
        const bool toSerial = (R.FieldType == u"serial" && L.FieldType == u"integer")
            || (R.FieldType == u"bigserial" && L.FieldType == u"bigint");
        const bool fromSerial = (R.FieldType == u"integer" && L.FieldType == u"serial")
            || (R.FieldType == u"bigint" && L.FieldType == u"bigserial");
        try {
            if (R.FieldType != L.FieldType) {
                if (toSerial) {
                    // The name follows the pattern PostgreSQL uses for serial columns: table
                    // orders with field id gives orders_id_seq. The sequence is created, tied to
                    // the column and then made the default, each step needing the one before.
                    const QString sequence = Table + u'_' + field + QStringLiteral("_seq");
                    Script << QStringLiteral("CREATE SEQUENCE IF NOT EXISTS ") + sequence
                            + QStringLiteral(" START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;")
                           << QStringLiteral("ALTER SEQUENCE IF EXISTS ") + sequence + QStringLiteral(" OWNED BY ") + q + u'.'
                            + name + u';'
                           << QStringLiteral("ALTER TABLE ONLY ") + q + QStringLiteral(" ALTER COLUMN ") + name
                            + QStringLiteral(" SET DEFAULT nextval('") + sequence + QStringLiteral("'::regclass);");
                } else if (!fromSerial) {
                    // USING casts the stored values explicitly, since PostgreSQL converts a column
                    // by itself only where an assignment cast exists. A value that cannot be cast
                    // makes the statement fail. For a change from serial to its plain type nothing
                    // is written.
                    Script << alter + QStringLiteral(" TYPE ") + R.FieldType + QStringLiteral(" USING ") + name + QStringLiteral("::")
                            + R.FieldType + u';';
                }
            }
        } catch (const std::exception &e) {
            throw TqdmException(e, QStringLiteral("TYPE"));
        }
        try {
            // Both serial directions are left out: one has already set its default above, and for
            // the other the live default is kept.
            if (!toSerial && !fromSerial) {
                if (!R.DefaultValue.isEmpty() && L.DefaultValue.isEmpty()) {
                    if (R.DefaultValue.startsWith(QStringLiteral("nextval('"), Qt::CaseInsensitive)) {
                        // Takes the sequence name from between nextval(' and the closing quote
                        // before the cast. The sequence has to exist before SET DEFAULT, as
                        // PostgreSQL resolves the regclass name at that moment.
                        QString sequence = R.DefaultValue.mid(9);
                        const qsizetype end = sequence.indexOf(QStringLiteral("'::"));
                        if (end >= 0)
                            sequence = sequence.left(end);
                        Script << xp::format(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %0:s INCREMENT 1 START 1;"), {sequence});
                    }
                    Script << alter + QStringLiteral(" SET DEFAULT ") + R.DefaultValue + u';';
                } else if (!R.DefaultValue.isEmpty() && !L.DefaultValue.isEmpty() && R.DefaultValue != L.DefaultValue) {
                    Script << alter + QStringLiteral(" SET DEFAULT ") + R.DefaultValue + u';';
                } else if (R.DefaultValue.isEmpty() && !L.DefaultValue.isEmpty()) {
                    Script << alter + QStringLiteral(" DROP DEFAULT;");
                }
            }
        } catch (const std::exception &e) {
            throw TqdmException(e, QStringLiteral("DEFAULT"));
        }
        try {
            // Acts only on the exact pairs NO with YES and YES with NO; any other value leaves the
            // column as it is. The step comes last, after the type and the default are in place.
            if (R.Nullable == u"NO" && L.Nullable == u"YES")
                Script << alter + QStringLiteral(" SET NOT NULL;");
            else if (R.Nullable == u"YES" && L.Nullable == u"NO")
                Script << alter + QStringLiteral(" DROP NOT NULL;");
        } catch (const std::exception &e) {
            throw TqdmException(e, QStringLiteral("DEFAULT NOT NULL"));
        }
        // Closes the batch even if no statement was written, for example for a serial that becomes
        // integer with the same nullability. The text waiting from ModifyTable is then sent, or
        // else an empty command results.
        endBatch();
    } catch (const std::exception &e) {
        throw TqdmException(e, xp::format(QStringLiteral("Ошибка при изменении поля %s таблицы \"%s\" "), {field, Table}));
    }
}

void TDBSynchronizer::ScriptForeignKeys()
{
    TObjectStrings &added = *Constraints().NotINDB2;
    for (int i = 0; i < int(added.Items.size()); ++i) {
        const auto lines = ItemObject<TDBObjCompareConstraints_pg>(added, i)->DB1ConstrTab->GetScript();
        for (const auto &line : lines->Items)
            Script << line.Text;
        // A table without foreign keys adds no lines and so gets no delimiter either, which avoids
        // an empty command.
        if (!lines->Items.empty())
            endBatch();
    }
    TObjectStrings &both = *Constraints().InBothDB;
    for (int i = 0; i < int(both.Items.size()); ++i) {
        auto *entry = ItemObject<TDBObjCompareConstraints_pg>(both, i);
        if (entry->State != csChanged)
            continue;
        const TDBConstrTab_pg &keys = *entry->DB1ConstrTab;
        // Only the reference side is read: state 1 adds a key, state 2 drops and recreates it in
        // two commands. A key that exists only in the live table is not dropped here.
        for (int k = 0; k < int(keys.TblCOnstraints->Items.size()); ++k) {
            const TDBConstraint_pg *c = keys.Constraint(k);
            if (c->State == 1) {
                Script << keys.GetForeignKeyScript(k);
                endBatch();
            } else if (c->State == 2) {
                Script << QStringLiteral("ALTER TABLE ") + QuoteSqlName(keys.TableName) + QStringLiteral(" DROP CONSTRAINT ")
                        + QuoteSqlName(c->Name) + u';';
                closeBatch();
                Script << keys.GetForeignKeyScript(k);
                endBatch();
            }
        }
    }
}

void TDBSynchronizer::SortViewsByDependency(TObjectStrings &Views)
{
    const int n = int(Views.Items.size());
    // Orders the views so that each one comes after those it mentions, by repeatedly taking views
    // whose needs are all met. If view b reads from view a, b gets needs 1; a is placed first, b
    // drops to 0 and follows. With fewer than two views there is nothing to order.
    if (n < 2)
        return;
    std::vector<QString> texts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto *entry = ItemObject<TDBObjCompareLines_pg>(Views, i);
        QString text;
        // Lines are joined with a space, so the last word of one cannot merge with the first word
        // of the next and form a false name.
        for (const QString &line : definitionLines(entry ? entry->ObjLinesDB1.get() : nullptr))
            text += u' ' + asciiLower(line);
        texts[size_t(i)] = text;
    }
    std::vector<std::vector<int>> dependents(static_cast<size_t>(n));
    std::vector<int> needs(static_cast<size_t>(n), 0);
    // A plain substring search decides: a view depends on another if its text contains that name
    // anywhere. A view named sale is thus also found inside sale_total. Such an extra link can
    // only add an ordering demand. A view's own name is skipped, or each view would wait for
    // itself.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && texts[size_t(i)].contains(asciiLower(Views.Items[size_t(j)].Text))) {
                dependents[size_t(j)].push_back(i);
                ++needs[size_t(i)];
            }
    std::deque<int> queue;
    for (int i = 0; i < n; ++i)
        if (needs[size_t(i)] == 0)
            queue.push_back(i);
    std::vector<int> order;
    std::vector<bool> placed(static_cast<size_t>(n), false);
    while (!queue.empty()) {
        const int v = queue.front();
        queue.pop_front();
        order.push_back(v);
        placed[size_t(v)] = true;
        for (int d : dependents[size_t(v)])
            if (--needs[size_t(d)] == 0)
                queue.push_back(d);
    }
    // Views that refer to each other never reach zero and are not placed by the loop above. They
    // are appended in their old order, so no view is lost; the repeated passes of the executor
    // deal with what remains.
    for (int i = 0; i < n; ++i)
        if (!placed[size_t(i)] && needs[size_t(i)] > 0)
            order.push_back(i);
    std::vector<TObjectStrings::Item> sorted;
    // Items are moved out of the old list, so each index has to appear in order exactly once. A
    // repeated index would yield an emptied item, and a missing one would drop the view from the
    // script.
    for (int v : order)
        sorted.push_back(std::move(Views.Items[size_t(v)]));
    Views.Items = std::move(sorted);
}

void TDBSynchronizer::ScriptObjects(TDBObjClassCompare &Result, int Kind)
{
    const QString kindName = Kind == okViews ? QStringLiteral("VIEW") : Kind == okFunctions ? QStringLiteral("FUNCTION")
                                                                                            : QStringLiteral("TRIGGER");
    // Calls the log callback directly, if one is set, instead of going through Log.
    const auto show = [this](const QString &key) {
        if (m_dm->OnLog)
            m_dm->OnLog(key, 3);
    };
    TObjectStrings &added = *Result.NotINDB2;
    for (int i = 0; i < int(added.Items.size()); ++i) {
        const QString key = added.Items[size_t(i)].Text;
        checkStop();
        try {
            show(key);
            const TObjectStrings *lines = ItemObject<TDBObjCompareLines_pg>(added, i)->ObjLinesDB1.get();
            if (Kind == okTriggers) {
                // Without its text the trigger cannot be made: dropping the
                // live one would lose it.
                if (!lines || lines->Items.size() < 2) {
                    m_dm->Log(QStringLiteral("Триггер без текста в эталонном XML не обновляется: ") + key, 2);
                    continue;
                }
                // Header value 0 is the trigger name and value 3 the table it stands on; values 1
                // and 2 only appear in the SQL comment. IF EXISTS makes the drop harmless when the
                // live table has no such trigger.
                Script << xp::format(QStringLiteral("/* Удаление триггера %0:s на %2:s %3:s */ DROP TRIGGER IF EXISTS %0:s  ON  %1:s ; "),
                                     {headerValue(lines, 0), headerValue(lines, 3), headerValue(lines, 1), headerValue(lines, 2)});
            }
            Script << definitionLines(lines);
            endBatch();
        } catch (const std::exception &e) {
            throw TqdmException(e, xp::format(QStringLiteral("Ошибка при удалении  \"%s\""), {key}));
        }
    }
    TObjectStrings &both = *Result.InBothDB;
    for (int i = 0; i < int(both.Items.size()); ++i) {
        auto *entry = ItemObject<TDBObjCompareLines_pg>(both, i);
        // Entries without a difference get no statement. For views this loop has nothing to do,
        // because DropViews emptied the list.
        if (entry->State != csChanged)
            continue;
        const QString key = both.Items[size_t(i)].Text;
        checkStop();
        show(key);
        const TObjectStrings *reference = entry->ObjLinesDB1.get();
        const TObjectStrings *live = entry->ObjLinesDB2.get();
        if (Kind == okTriggers) {
            try {
                if (!reference || reference->Items.size() < 2) {
                    m_dm->Log(QStringLiteral("Триггер без текста в эталонном XML не обновляется: ") + key, 2);
                    continue;
                }
                // Closes any text still waiting from an earlier section, so that a failing drop
                // does not take unrelated statements with it.
                closeBatch();
                // The drop uses the live header, since names on that side say what is there to
                // remove; value 4 is the trigger's function. Trigger functions are declared
                // without arguments in PostgreSQL, hence the empty parentheses.
                Script << QStringLiteral("DROP TRIGGER ") + headerValue(live, 0) + QStringLiteral(" ON ") + headerValue(live, 3)
                        + QStringLiteral(" CASCADE;")
                       << QStringLiteral("DROP FUNCTION IF EXISTS ") + headerValue(live, 4) + QStringLiteral("() CASCADE;");
                closeBatch();
                Script << definitionLines(reference);
                endBatch();
            } catch (const std::exception &e) {
                throw TqdmException(e, xp::format(QStringLiteral("Ошибка при обновлении триггера таблицы \"%s\""), {key}));
            }
        } else {
            try {
                // A difference in header value 1 means the function is dropped before it is
                // created again. The name and the argument list come from the live header, because
                // PostgreSQL identifies the function to drop by both.
                if (Kind == okFunctions && headerValue(reference, 1) != headerValue(live, 1))
                    Script << xp::format(QStringLiteral("DROP %s IF EXISTS %s(%s); "),
                                         {QStringLiteral("FUNCTION"), headerValue(live, 0), headerValue(live, 2)});
                // Puts a preceding DROP FUNCTION into its own command. Without one, it closes
                // whatever text was still waiting.
                closeBatch();
                Script << definitionLines(reference);
                endBatch();
            } catch (const std::exception &e) {
                throw TqdmException(e, xp::format(QStringLiteral("Ошибка при обновлении %s \"%s\" - %s"), {kindName, key, ExceptionText(e)}));
            }
        }
    }
}

// --- execution ---------------------------------------------------------------------------

QStringList TDBSynchronizer::CutCommands(const QStringList &Lines)
{
    // Turns script lines into one string per batch. The lines A, B, delimiter, C give two
    // commands, A and B joined by the marker, and C. Keeping the breaks is essential: with the
    // lines simply joined, a comment starting with two dashes would swallow the rest of the
    // command. Elements that are blank as a whole are dropped.
    QStringList commands;
    QString accumulator;
    for (const QString &line : Lines) {
        if (syncBlank(line))
            continue;
        if (line.trimmed().compare(SyncDelimiterLine, Qt::CaseInsensitive) == 0) {
            // An element may itself hold several lines, so raw breaks are converted as well. The
            // pair has to be replaced before the single characters, or one Windows line break
            // would become two markers.
            accumulator.replace(QStringLiteral("\r\n"), SyncLineBreakMarker);
            accumulator.replace(u'\r', SyncLineBreakMarker);
            accumulator.replace(u'\n', SyncLineBreakMarker);
            commands << accumulator;
            accumulator.clear();
            continue;
        }
        accumulator += line + SyncLineBreakMarker;
    }
    // Text after the last delimiter still counts as a command, for instance the enable lines of
    // the last changed table.
    if (!accumulator.isEmpty())
        commands << accumulator;
    return commands;
}

bool TDBSynchronizer::RunSyncScript(const QStringList &Lines, const QString &Name)
{
    // Triggers are restored on both paths. reenableTriggers catches its own errors, so on failure
    // the original exception is the one that goes on to Run.
    try {
        m_dm->ReconnectDatabase();
        QStringList commands = CutCommands(Lines);
        const bool ok = ExecuteSyncScript(commands, true, Name);
        reenableTriggers();
        return ok;
    } catch (const std::exception &e) {
        reenableTriggers();
        syncConsoleLine(QStringLiteral("ERROR Script"));
        m_dm->Log(ExceptionText(e), 0);
        throw;
    }
}

void TDBSynchronizer::reenableTriggers()
{
    // Idempotent; the batch that carried them may have failed in every pass.
    const auto pairs = m_disabledTriggers;
    // The list is copied and cleared first, so a later call does not repeat the work. Each pair
    // has its own try block: one trigger that cannot be enabled is logged and does not keep the
    // others disabled.
    m_disabledTriggers.clear();
    for (const auto &[table, trigger] : pairs) {
        try {
            m_dm->ExecuteSQL(xp::format(QStringLiteral("ALTER TABLE %s ENABLE TRIGGER %s;"), {table, trigger}));
        } catch (const std::exception &e) {
            m_dm->Log(ExceptionText(e), 2);
        }
    }
}

void TDBSynchronizer::RestoreConnection()
{
    m_dm->Disconnect();
    m_dm->ConnectDatabase();
}

bool TDBSynchronizer::ExecuteSyncScript(QStringList &Commands, bool SyncMode, const QString &Name)
{
    // With SyncMode, each command runs by itself and failures are repeated in further passes.
    // Without it, commands are gathered into large batches, there is one pass, and the first
    // failure ends it. Success returns true and any remaining error throws. Commands is changed:
    // on return it holds only the failures of the last pass.
    QStringList errors;
    QStringList slow;
    QStringList failed;
    TqdmConnection &c = *m_dm->Connection();
    c.Exec(QStringLiteral("SELECT 1"), QStringLiteral(";"));
    for (;;) {
        const int count = int(Commands.size());
        m_dm->Log(xp::format(QStringLiteral("выполнение скрипта синхронизации %d команд"), {count}), 5);
        int executed = 0;
        // Only the errors of the latest pass count. Say three commands run and the third needs a
        // table that the second creates later in the list: it is kept, repeated in the next pass,
        // and leaves no error behind.
        errors.clear();
        failed.clear();
        int counter = 0;
        bool errorMark = false;
        m_dm->Log(QStringLiteral("OK"), 7);
        QString batch;
        if (!c.Connected())
            c.Reconnect(false, false);
        // A failure of the command at Index, by its kind; true ends the loop.
        const auto failure = [&](const std::exception &e, int Index, const QString &Text) -> bool {
            // Each call adds one entry to failed and one to errors, which lets the report at the
            // end pair them by index.
            failed << Commands.at(Index);
            errorMark = true;
            if (dynamic_cast<const QdmDbClientConnectionException *>(&e)) {
                m_dm->Log(QStringLiteral("Разрыв соединения"), 0);
                errors << QStringLiteral("Разрыв соединения");
                // The time limit grows before the next attempt, so a command that was cut off gets
                // more time. A dropped connection and a timeout double it, any other error adds
                // 30.
                c.SetTimeOut(c.TimeOut() * 2);
                RestoreConnection();
                // A data pass does not go on in another session.
                return !SyncMode;
            }
            if (dynamic_cast<const QdmDbClientTimeoutException *>(&e)) {
                errors << QStringLiteral("Превышено время выполнения команды");
                m_dm->Log(xp::format(QStringLiteral("Превышено время выполнения (%s)"), {Text}), 0);
                c.SetTimeOut(c.TimeOut() * 2);
                m_dm->Sleep(10000);
                if (!SyncMode)
                    return true;
                RestoreConnection();
                return false;
            }
            QString className = QStringLiteral("Exception");
            if (const auto *x = dynamic_cast<const Exception *>(&e))
                className = x->className();
            errors << xp::format(QStringLiteral("Инструкция  выполнена с ошибкой %s %s"), {ExceptionText(e), className});
            c.SetTimeOut(c.TimeOut() + 30);
            if (!SyncMode)
                return true;
            m_dm->Sleep(1000);
            return false;
        };
        bool ended = false;
        for (int i = 0; i < count && !ended; ++i) {
            QString text = Commands.at(i);
            text.replace(SyncLineBreakMarker, QStringLiteral("\r\n"));
            const QDateTime start = xp::now();
            try {
                if (SyncMode) {
#ifdef Q_OS_WIN
                    m_dm->Log(text, 6);
#endif
                    m_dm->ExecuteSQL(text);
                    const qint64 ms = start.msecsTo(xp::now());
                    // The time limit adapts to the run. A command of up to 15 seconds halves it,
                    // but not below 30, so 120 goes to 60, 30 and then stays. A slower one doubles
                    // it and is noted for the slow file.
                    if (ms <= 15000) {
                        c.SetTimeOut(std::max(c.TimeOut() / 2, 30));
                    } else {
                        slow << text << QStringLiteral("-- ") + QString::number(ms / 1000) + QStringLiteral(" сек ----");
                        c.SetTimeOut(c.TimeOut() * 2);
                    }
                } else {
                    batch += u'\n' + text;
                    // The size is measured in UTF-8 bytes after the command was added, so a batch
                    // is sent once it exceeds 64 KiB and may be larger by up to one command. In
                    // this mode a failure is recorded under the command that completed the batch,
                    // not under the statement at fault.
                    if (batch.toUtf8().size() > 65536) {
                        const QString sending = batch;
                        batch.clear();
                        m_dm->ExecuteSQL(sending);
                    }
                }
                ++executed;
            } catch (const std::exception &e) {
                ended = failure(e, i, text);
            }
            // Draws a progress bar of nearly fixed width. With 200 commands the counter reads 80,
            // 160, 240; above 200 a star is logged and 40 remains. A full pass gives 79 stars
            // whatever the count. A star logged after an error gets level 9 instead of 8.
            counter += 80;
            if (counter > count) {
                while (counter > count) {
                    m_dm->Log(QStringLiteral("*"), errorMark ? 9 : 8);
                    counter -= count;
                }
                errorMark = false;
            }
        }
        // Sends what stayed below the size limit. After a failure the rest is deliberately not
        // sent, and the check on count protects the index used in the handler.
        if (!ended && !batch.isEmpty() && count > 0) {
            try {
                m_dm->ExecuteSQL(batch);
            } catch (const std::exception &e) {
                failure(e, count - 1, Commands.at(count - 1));
            }
        }
        m_dm->Sleep(100);
        Commands = failed;
        // A further pass needs at least one success in this one, since only then can something
        // have changed for the failures. The list thus gets shorter with each repetition and the
        // loop must end. An empty list leaves here at once and counts as success.
        if (!SyncMode || executed == 0 || Commands.isEmpty())
            break;
    }
    failed.clear();
    for (int i = 0; i < int(errors.size()); ++i) {
        QString text = i < Commands.size() ? Commands.at(i) : QString();
        text.replace(SyncLineBreakMarker, QStringLiteral("\r\n"));
        m_dm->Log(text, 2);
        m_dm->Log(xp::format(QStringLiteral("при выполнении запроса возникла ошибка %s"), {errors.at(i)}), 0);
        failed << QStringLiteral("-- #") + QString::number(i + 1) << text << QStringLiteral("-- ") + errors.at(i).trimmed();
    }
    if (m_saveFiles) {
        if (!failed.isEmpty())
            writeLines(xp::format(QStringLiteral("%s/SQL/%s.errors.sql"), {m_folder, Name}), failed);
        if (!slow.isEmpty())
            writeLines(xp::format(QStringLiteral("%s/SQL/%s.slow.sql"), {m_folder, Name}), slow);
    }
    if (errors.isEmpty()) {
        m_dm->Log(QStringLiteral("OK"), 7);
        return true;
    }
    m_dm->Log(QStringLiteral("Выполнение завершено с ошибкой"), 0);
    throw Exception(QStringLiteral("Выполнение завершено с ошибкой"));
}

// --- reference rows ----------------------------------------------------------------------

bool TDBSynchronizer::FillTables(QString &ErrorText)
{
    // Works through the list of table|key items in order and stops at the first table that fails.
    // Each table has its own transaction, so tables finished before that keep their new rows.
    m_dm->Log(QStringLiteral("Заполнение таблиц"), 3);
    const QStringList items = SplitToList(GetExportTablesAndKeys(Reference), QStringLiteral(","));
    m_dm->Log(items.join(u','), 4);
    bool result = true;
    for (const QString &item : items) {
        QString table;
        try {
            checkStop();
        } catch (const std::exception &e) {
            syncConsoleLine(QStringLiteral("ERROR ExportTablesAndKeys"));
            m_dm->Log(ExceptionText(e), 0);
            return false;
        }
        // An item without a bar, or with either half empty, is skipped without an error. For
        // goods|id the table is goods and the key is id.
        const qsizetype bar = item.indexOf(u'|');
        if (bar < 0)
            continue;
        table = item.left(bar);
        const QString key = item.mid(bar + 1);
        if (table.isEmpty() || key.isEmpty())
            continue;
        try {
            QStringList script;
            QString error;
            bool built = false;
            if (unsafeFilePart(table))
                error = QStringLiteral("недопустимое имя таблицы");
            else
                built = ImportEtalonData(Reference, table, key, script, error, m_dm);
            if (!built) {
                ErrorText += xp::format(QStringLiteral("Ошибка формирования скрипта загрузки данных для таблицы %s (%s)"), {table, error});
                return false;
            }
            if (m_saveFiles) {
                const QString name = m_folder + QStringLiteral("SQL/") + m_dm->Connection()->Database + u'-' + table + QStringLiteral(".sql");
                writeLines(name, script);
                m_dm->Log(QStringLiteral("Скрипт обновления: ") + name, 5);
            }
            // A demo run ends here for each table: the script has been built and perhaps saved,
            // but the database is neither queried for the hash nor changed.
            if (m_noExecute)
                continue;
            // The hash and the size, counted in script elements, must be taken before execution,
            // because ExecuteSyncScript replaces the list with its failed commands.
            const QString hash = m_dm->Sha1OfStrings(script);
            const int size = int(script.size());
            bool run = true;
            // A table is skipped if the log already has a row with the same name, hash and size
            // and no version number. Without the log table, or with RestoreData set, the rows are
            // written in any case.
            if (m_dm->UpdateFileLogExists && !m_dm->RestoreData)
                run = m_dm->ReadValueFromSQL(xp::format(QStringLiteral("select count(*) from updater_scripts_log where part_title=%0:s "
                                                                       "and hash=%1:s and size=%2:d and version_number is null"),
                                                        {SqlStringLiteral(table), SqlStringLiteral(hash), size}),
                                             0)
                          .toInt()
                    == 0;
            if (!run) {
                m_dm->Log(table + QStringLiteral("  без изменений: ") + hash, 4);
                continue;
            }
            m_dm->Log(QStringLiteral("Запись данных ") + table, 4);
            const QString q = QuoteSqlName(table);
            // One transaction: a failing batch leaves the table as it was.
            TqdmTransaction transaction(m_dm->Connection(), [this](const QString &SQL) { m_dm->ExecuteSQL(SQL); });
            // In PostgreSQL this lasts only until the end of the current transaction, so it has to
            // come after the transaction was opened. It affects only constraints declared as
            // deferrable.
            m_dm->ExecuteSQL(QStringLiteral("set constraints all deferred;"));
            // ALL includes the internal triggers that enforce foreign keys, which PostgreSQL lets
            // only a superuser disable. As part of the transaction, the change is undone together
            // with the rows if the load fails.
            m_dm->ExecuteSQL(xp::format(QStringLiteral("ALTER TABLE %s DISABLE TRIGGER ALL; "), {q}));
            ExecuteSyncScript(script, false, table);
            m_dm->ExecuteSQL(xp::format(QStringLiteral("ALTER TABLE %s ENABLE TRIGGER ALL; "), {q}));
            // Checks the deferred constraints now instead of at commit, so a violation raises
            // here, before the log row is written.
            m_dm->ExecuteSQL(QStringLiteral("set constraints all immediate; "));
            if (m_dm->UpdateFileLogExists)
                m_dm->ExecuteSQL(
                    xp::format(QStringLiteral("insert into updater_scripts_log(part_title,hash,size, log_date) select %0:s,%1:s,%2:d, now() "
                                              "where %0:s not in (select part_title from updater_scripts_log where version_number is "
                                              "null); \r\nupdate updater_scripts_log set hash=%1:s, size=%2:d where part_title=%0:s "
                                              "and version_number is null; "),
                               {SqlStringLiteral(table), SqlStringLiteral(hash), size}));
            transaction.Commit();
            m_dm->Log(table + QStringLiteral(" OK"), 4);
        } catch (const std::exception &e) {
            syncConsoleLine(QStringLiteral("ERROR TABLE ") + table);
            m_dm->Log(ExceptionText(e), 0);
            result = false;
            break;
        }
    }
    return result;
}

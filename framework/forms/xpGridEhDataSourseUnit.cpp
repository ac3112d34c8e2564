/*
 * Feeds a list grid from an SQL query and carries out the user's work on its rows. Refresh runs
 * ExecuteProcess, which asks the owner's handlers for the SQL, copies the query's answer into a
 * memory table shown by the grid, and then restores hidden columns, layout, filter and sorting.
 * Editing, adding, copying and deleting go through the table's rules object and end in a Refresh
 * that returns to a record by its key. InitSource has to run once before the first load, because
 * ExecuteProcess does nothing without the memory table. LastID carries the current key from one
 * load to the next.
 */
#include "xpGridEhDataSourseUnit.h"

#include "SqlScanner.h"

#include "ColRegistrySaver.h"
#include "Format.h"
#include "PoTranslator.h"
#include "Registry.h"
#include "StringList.h"
#include "TableEvents.h"
#include "Variants.h"
#include "Workbook.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"
#include "xpLookFormColumnFilterUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

TLogger *gridLog()
{
    return TLogSystem::GetLogger(QStringLiteral("TDBGridEh"));
}

// Logs an operation's failure to "TDBGridEh" and lets it go on.
template <class F> auto logged(const QString &label, F &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::exception &e) {
        gridLog()->LogException(nullptr, e, label);
        // The bare rethrow passes on the same exception with its real type. Where logged calls
        // nest, as when CallDeleteForm reaches DeleteNode, one failure is logged once per level.
        throw;
    }
}

// The caption of a query column. A name the server cut at its name limit is
// shown whole when the text holds the one alias it stands for; the vocabulary
// applies to the whole name, else (as before it was shown whole) to the name
// as the server gave it.
QString columnCaption(const QString &Sql, const QString &Name)
{
    const QString translated = ApplyVocabulary(Name);
    const QString whole = xp::sqlUncutIdentifier(Sql, Name);
    if (whole == Name)
        return translated;
    // A translation that differs from its input is the sign that the vocabulary knows the name.
    // The whole name is tried first, then the cut one, and with neither known the whole name
    // itself becomes the caption.
    if (const QString wholeTranslated = ApplyVocabulary(whole); wholeTranslated != whole)
        return wholeTranslated;
    return translated != Name ? translated : whole;
}

// The records in the order the grid shows them (filtered and sorted; in
// tree mode depth first), as the table's cursor walks them.
QList<int> recordsInTableOrder(TDBGridEh *grid)
{
    QList<int> records;
    const QAbstractItemModel *model = grid->model();
    std::vector<QModelIndex> stack;
    for (int r = model->rowCount() - 1; r >= 0; --r)
        stack.push_back(model->index(r, 0));
    while (!stack.empty()) {
        const QModelIndex idx = stack.back();
        stack.pop_back();
        const int record = idx.data(xp::MemTable::RecordRole).toInt();
        records.append(record);
        for (int r = model->rowCount(idx) - 1; r >= 0; --r)
            stack.push_back(model->index(r, 0, idx));
    }
    return records;
}

QString lineBreak()
{
    return QStringLiteral("\r\n");
}

} // namespace

// The rules object exists from the start, with empty names, so that methods can call it before a
// table name is set; setTableName replaces it.
TxpGridEhDataSourse::TxpGridEhDataSourse(QObject *Owner, TDBGridEh *Grid)
    : m_owner(Owner), m_grid(Grid), m_tableEvents(std::make_unique<TxpTableEvents>(Owner, QString(), QString(), QString(), QString()))
{
}

TxpGridEhDataSourse::~TxpGridEhDataSourse()
{
    // The grid can outlive this object, so it must let go of the memory table and the menu before
    // the members holding them are freed. Each is detached only if it is still the one from here,
    // which leaves a replacement set by someone else in place. Nothing may be thrown out of a
    // destructor, so a failure is logged and ends here.
    try {
        if (m_grid && m_grid->memTable() == m_memTable.get())
            m_grid->setMemTable(nullptr);
        if (m_grid && m_grid->popupMenu() == m_popupMenu.get())
            m_grid->setPopupMenu(nullptr);
    } catch (const std::exception &e) {
        gridLog()->LogException(nullptr, e, QStringLiteral("TxpGridEhDataSourse.Destroy;"));
    }
}

// The text after the last "::" of the meta-object's class name, so "xp::TxpList" gives "TxpList";
// no owner gives an empty string. RegistryKey builds on it, so renaming an owner class makes its
// saved column layouts unreachable.
QString TxpGridEhDataSourse::OwnerClassName(const QObject *Owner)
{
    if (!Owner)
        return QString();
    QString name = QString::fromLatin1(Owner->metaObject()->className());
    const int colons = name.lastIndexOf(QStringLiteral("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

void TxpGridEhDataSourse::setTableName(const QString &Name)
{
    logged(QStringLiteral("setTableName"), [&] {
        if (Name == m_tableName)
            return;
        // The rules object belongs to one table, so a new name needs a new object. It receives the
        // key field and ParamText as they stand at this moment; a key field changed later is
        // passed on by SetKeyField.
        m_tableEvents.reset();
        m_tableName = Name;
        m_tableEvents = TxpTableEvents::CreateFor(m_owner, m_tableName, m_keyField, ParamText);
    });
}

// The existing rules object is told the new key instead of being made again, so whatever state it
// holds is kept.
void TxpGridEhDataSourse::SetKeyField(const QString &Name)
{
    if (Name == m_keyField)
        return;
    m_keyField = Name;
    if (m_tableEvents)
        m_tableEvents->SetKeyField(Name);
}

// Makes the query and the memory table on the first call and reuses them afterwards. The
// Initialized flag turns repeated calls into no-ops until CloseData clears it, which is how each
// load gets closed tables and the data module's present connection.
void TxpGridEhDataSourse::InitSource()
{
    logged(QStringLiteral("InitSource"), [&] {
        if (Initialized)
            return;
        if (!m_query)
            m_query = std::make_unique<TqdmQuery>();
        if (!m_memTable)
            m_memTable = std::make_unique<xp::MemTable>();
        m_memTable->close();
        m_query->Close();
        if (TxpDataModule *dm = xpDataModule())
            m_query->SetConnection(dm->qdmConnection());
        if (m_grid && m_grid->memTable() != m_memTable.get())
            m_grid->setMemTable(m_memTable.get());
        Initialized = true;
    });
}

// Saves the layout while the grid still has the columns of the last load, then marks the source
// for InitSource. It closes neither table itself; InitSource does that. A layout that can't be
// saved is logged and doesn't stop the reload.
void TxpGridEhDataSourse::CloseData()
{
    try {
        SaveColumnLayout();
    } catch (const std::exception &e) {
        gridLog()->LogException(nullptr, e, QStringLiteral("CloseData"));
    }
    Initialized = false;
}

void TxpGridEhDataSourse::Refresh()
{
    if (!ShowIndicator) {
        ExecuteProcess(nullptr);
        return;
    }
    TxpFindIndicatorForm form(IndicatorOwner.data());
    form.setWindowTitle(QStringLiteral("Загрузка..."));
    form.SetTitle(QStringLiteral("Идет загрузка данных"));
    // The maximum matches the last step that ExecuteProcess reports, position(20). The positions
    // in between mark stages of the load, not numbers of records.
    form.SetMax(20);
    form.SetPosition(0);
    // The load runs as the work of the modal indicator. The lambda uses this object, and exec()
    // keeps the method from returning while the window is open.
    form.Work = [this](TxpFindIndicatorForm *f) { ExecuteProcess(f); };
    form.exec();
}

// Does one complete load; Indicator may be null, and then no progress is shown. The order matters:
// sorting and filter are read from the old columns, the layout is saved, the tables are closed and
// filled again, and only then are the saved settings applied to the new columns. m_loaded becomes
// true at the very end, so a load that failed or is still running leaves it false.
void TxpGridEhDataSourse::ExecuteProcess(TxpFindIndicatorForm *Indicator)
{
    auto position = [Indicator](int p) {
        if (Indicator)
            Indicator->SetPosition(p);
    };
    if (!m_memTable || !m_grid)
        return;
    m_loaded = false;
    try {
        position(0);
        BuildPopupMenu();

        // Sort markers and the first filter survive the reload (by field name).
        QList<std::pair<QString, TSortMarkerEh>> sorts;
        for (TColumnEh *c : m_grid->SortMarkedColumns())
            sorts.append({c->FieldName(), c->SortMarker()});
        QString filterField;
        xp::ColumnFilter filter;
        for (TColumnEh *c : m_grid->Columns()) {
            const xp::ColumnFilter f = c->Filter();
            // An untouched filter has an empty value and the Contains operator. An empty value
            // with another operator is a real filter, for instance the one FilterBySelection sets
            // on an empty cell, so both parts are checked.
            if (!f.Value.isEmpty() || f.Operator != xp::FilterOperator::Contains) {
                filterField = c->FieldName();
                filter = f;
                break;
            }
        }

        CloseData();
        position(2);
        InitSource();
        position(3);
        // A connection that broke since is restored first, logged in again, as
        // before every query of the data module.
        if (TxpDataModule *dm = xpDataModule()) {
            dm->EnsureConnection();
            dm->CheckConnected();
        }

        // Emptied before each load so that the handler starts from nothing. If the text stays
        // empty, the whole block that opens the query is skipped and the memory table remains
        // closed.
        SQL.clear();
        if (OnGetSQL)
            OnGetSQL(m_owner, SQL);
        position(4);

        bool allowed = true;
        if (OnCheckAccess)
            OnCheckAccess(m_owner, allowed);
        QString text;
        if (!allowed) {
            // Without access the load still runs, but with a query of one row that carries the
            // refusal as its text. With the key field "id" it begins SELECT 0 as id and names the
            // second column "ВНИМАНИЕ" in double quotes. Key 0 makes the edit, copy and locate
            // methods ignore the row, as they need a key above 0. That row has no parent field,
            // hence the switch out of tree mode.
            TreeMode = false;
            text = xp::format(QStringLiteral("SELECT 0 as %0:s, 'Доступ запрещен настройками безопасности' as %1:sВНИМАНИЕ%1:s"),
                              {m_keyField, QStringLiteral("\"")});
        } else {
            text = SQL;
        }
        if (Indicator)
            Indicator->MoveBy(1);

        // The pointer refers to a column of the previous load and is looked up again below. While
        // it is null, CurrentID answers with LastID.
        m_keyColumn = nullptr;
        if (!text.isEmpty()) {
            position(6);
            m_memTable->setTreeFields(TreeKeyField, TreeParentField);
            m_memTable->setTreeMode(TreeMode);
            m_query->SetSQL(text);
            m_query->Open();

            TFields &fields = m_query->Fields();
            // Captions and original names are collected before the renaming below, which
            // overwrites the field names. SetSortKeyColumns and the check for cut captions both
            // need the names as the query gave them.
            QStringList labels;
            QStringList queryNames;
            for (int i = 0; i < fields.Count(); ++i) {
                queryNames.append(fields[i]->FieldName());
                labels.append(columnCaption(text, fields[i]->FieldName()));
            }
            for (int i = 0; i < fields.Count(); ++i) {
                TField *f = fields[i];
                const QString &name = f->FieldName();
                // Ordinary fields are renamed by their position, while the key, names containing
                // "index_" and names starting with an underscore stay. A query of id, Name,
                // index_Name ends up as id, f1, index_Name. Saved layouts, sort markers and the
                // kept filter use these names, so inserting a column into the query shifts the
                // settings of the ordinary columns behind it.
                if (name.compare(m_keyField, Qt::CaseInsensitive) != 0
                    && !name.contains(QStringLiteral("index_"), Qt::CaseInsensitive) && !name.startsWith(QLatin1Char('_')))
                    f->SetFieldName(xp::format(QStringLiteral("f%d"), {i}));
            }

            std::vector<xp::MemColumn> columns;
            // Runs parallel to columns, one entry per field: 0 keeps the value in its own type, a
            // higher number stores it as text cut to that many characters.
            std::vector<int> textLimit;
            for (int i = 0; i < fields.Count(); ++i) {
                const TField *f = fields[i];
                xp::MemColumn c{f->FieldName(), labels[i], f->DataType(), f->Size()};
                int limit = 0;
                switch (f->DataType()) {
                case ftMemo:
                case ftWideMemo:
                case ftFmtMemo:
                    // The memory table holds memos, dates and booleans as strings. The column's
                    // type and size must agree with what the row loop below stores, so change the
                    // two together.
                    c.DataType = ftString;
                    c.Size = limit = 255;
                    break;
                case ftDateTime:
                case ftTimeStamp:
                case ftBoolean:
                    c.DataType = ftString;
                    c.Size = limit = 20;
                    break;
                default:
                    break;
                }
                textLimit.push_back(limit);
                columns.push_back(std::move(c));
            }
            std::vector<std::vector<QVariant>> rows;
            // The count is only a hint for reserving memory, and a negative one is taken as 0; the
            // loop itself runs until Eof.
            rows.reserve(size_t(std::max(0, m_query->RecordCount())));
            m_query->First();
            while (!m_query->Eof()) {
                std::vector<QVariant> row;
                row.reserve(columns.size());
                for (int i = 0; i < fields.Count(); ++i) {
                    const TField *f = fields[i];
                    // Null is tested first so that an empty value stays Null instead of turning
                    // into an empty text or "False". Booleans come before the text limit because
                    // their words must equal the CheckedValue and UncheckedValue given to the grid
                    // column further down.
                    if (f->IsNull())
                        row.push_back(xp::varNull());
                    else if (f->DataType() == ftBoolean)
                        row.push_back(f->AsBoolean() ? QStringLiteral("True") : QStringLiteral("False"));
                    else if (textLimit[size_t(i)] > 0)
                        row.push_back(f->AsString().left(textLimit[size_t(i)]));
                    else
                        row.push_back(f->AsVariant());
                }
                rows.push_back(std::move(row));
                m_query->Next();
            }
            m_memTable->setColumns(std::move(columns));
            m_memTable->setRows(std::move(rows));

            position(16);
            LoadHiddenColumns();

            // Tag tells the other methods what a column is: 0 for the key and technical columns,
            // which the settings dialog's result must not show again, and 1 for ordinary ones.
            // Index() is the column's place in the query, so it can address fields and queryNames
            // whatever position the column has on screen.
            for (TColumnEh *c : m_grid->Columns()) {
                const QString &name = c->FieldName();
                if (name.compare(m_keyField, Qt::CaseInsensitive) == 0) {
                    m_keyColumn = c;
                    c->SetVisible(false);
                    c->Tag = 0;
                    continue;
                }
                c->Tag = 1;
                if (fields[c->Index()]->DataType() == ftBoolean) {
                    c->CheckBox = true;
                    c->ReadOnly = true;
                    c->CheckedValue = QStringLiteral("True");
                    c->UncheckedValue = QStringLiteral("False");
                }
                // With an empty list visibility isn't touched here. Otherwise the caption decides,
                // since the stored names are captions and not field names.
                if (!HiddenColumns.isEmpty()) {
                    // Hidden while its caption was shown as the server cut it.
                    const QString cutTitle = ApplyVocabulary(queryNames[c->Index()]);
                    c->SetVisible(!HiddenColumns.contains(c->Title()) && !HiddenColumns.contains(cutTitle));
                }
                const bool technical = name.startsWith(QStringLiteral("index_"), Qt::CaseInsensitive)
                                       || name.startsWith(QLatin1Char('_'))
                                       || (TreeMode
                                           && ((!TreeKeyField.isEmpty() && name.startsWith(TreeKeyField, Qt::CaseInsensitive))
                                               || (!TreeParentField.isEmpty()
                                                   && name.startsWith(TreeParentField, Qt::CaseInsensitive))));
                // This comes after the hidden list on purpose: a technical column whose caption
                // isn't in that list has just been made visible and has to be hidden again.
                if (technical) {
                    c->SetVisible(false);
                    c->Tag = 0;
                }
                c->SetMinWidth(40);
                c->TitleSortButton = true;
                if (c->Visible()) {
                    c->SetMaxWidth(450);
                    c->SetMaxWidth(0);
                }
            }

            SetSortKeyColumns(queryNames);
            AutoFitColumns();
            // The query can be closed only here, because the loop above still reads the field
            // types through it. From now on the grid works on the copied rows alone.
            m_query->Close();

            if (m_memTable->recordCount() > 0)
                m_grid->setPopupMenu(m_popupMenu.get());

            position(18);
            if (OnLoadLayout) {
                // The handler starts from the access result and may change it. Without a handler
                // the saved layout isn't read at all and the automatic widths stay.
                bool load = allowed;
                OnLoadLayout(m_owner, load);
                if (load)
                    LoadColumnLayout();
            }

            // Has to follow the layout, which can change which visible column comes first.
            m_grid->SetRecordCountColumn(m_grid->FirstVisibleColumn());
            m_grid->ApplyFilter();
            // The old column objects aren't used again; the filter finds its column by field name
            // and is dropped if the new query has no such field.
            if (!filterField.isEmpty())
                if (TColumnEh *c = m_grid->ColumnByField(filterField)) {
                    c->SetFilter(filter);
                    m_grid->ApplyFilter();
                }

            m_grid->ClearSortMarkers();
            // A marker is given back only to a column that still exists and is visible, so the
            // list isn't sorted by something the user can't see.
            for (const auto &[field, marker] : sorts)
                if (TColumnEh *c = m_grid->ColumnByField(field); c && c->Visible())
                    c->SetSortMarker(marker);
        }
        // A failure to sort is kept apart from the outer handler: the rows are already loaded and
        // remain usable in their unsorted order, so it is only logged.
        try {
            m_grid->ApplySorting();
        } catch (const std::exception &e) {
            gridLog()->LogException(nullptr, e, QStringLiteral("ExecuteProcess"));
        }
        m_grid->First();
        // The cursor goes to the first record and then to the remembered one if it is still found.
        // A LastID of 0 passes this test, but LocateID ignores it.
        if (LastID >= 0)
            LocateID(LastID);
        position(20);
        m_loaded = true;
    } catch (const std::exception &e) {
        // The list is not the data: say so instead of showing it as loaded.
        gridLog()->LogException(nullptr, e, QStringLiteral("ExecuteProcess"));
        if (m_query)
            m_query->Close();
        TxpForm::HandleApplicationException(m_owner, e);
    }
}

// Links each column to its hidden sort column. With the names id, Name, index_Name, the entry at k
// = 2 has the twin "Name", found at i = 1, so column 1 gets SortKeyColumn 2. It needs the query's
// names, because by now "Name" is called f1 in the grid. A column without a twin keeps -1, and a
// name that is just the prefix is skipped.
void TxpGridEhDataSourse::SetSortKeyColumns(const QStringList &QueryNames)
{
    if (!m_grid)
        return;
    const QString prefix = QStringLiteral("index_");
    for (TColumnEh *c : m_grid->Columns())
        c->SortKeyColumn = -1;
    for (int k = 0; k < QueryNames.size(); ++k) {
        const QString &name = QueryNames[k];
        if (!name.startsWith(prefix, Qt::CaseInsensitive) || name.size() == prefix.size())
            continue;
        const QString twin = name.mid(prefix.size());
        for (int i = 0; i < QueryNames.size(); ++i) {
            TColumnEh *c = m_grid->Column(i);
            if (i != k && c && QueryNames[i].compare(twin, Qt::CaseInsensitive) == 0) {
                c->SortKeyColumn = k;
                break;
            }
        }
    }
}

// Sets each visible column to the wider of its title and its widest text, plus 8 pixels, at most
// 450. A title that already reaches the limit saves reading the texts. Hidden columns keep the
// width they have.
void TxpGridEhDataSourse::AutoFitColumns()
{
    if (!m_grid || !m_memTable)
        return;
    const QFontMetrics fm(m_grid->font());
    const int checkWidth = m_grid->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_grid);
    // The first showing keeps a column within 450 pixels.
    constexpr int cap = 450;
    for (TColumnEh *c : m_grid->Columns()) {
        if (!c->Visible())
            continue;
        int width = fm.horizontalAdvance(c->Title()) + 8;
        if (c->CheckBox) {
            width += checkWidth;
        } else if (width < cap) {
            QStringList texts;
            texts.reserve(m_memTable->recordCount());
            for (int r = 0; r < m_memTable->recordCount(); ++r)
                texts.append(m_memTable->text(r, c->Index()));
            // The limit is passed without the 8 pixels added afterwards, so a text of 442 pixels
            // or more gives exactly the full 450 after the cut below.
            width = std::max(width, MaxTextWidth(fm, texts, cap - 8) + 8);
        }
        c->SetWidth(std::min(width, cap));
    }
}

int MaxTextWidth(const QFontMetrics &Metrics, const QStringList &Texts, int Cap)
{
    // A text of plain characters of the font is as wide as the sum of their
    // advances, less its kerning: the texts go widest sum first and the rest
    // need not be measured once a sum falls below the widest width found.
    // Other texts (fallback fonts, marks, surrogates, complex scripts) are
    // all measured. Of many texts with one sum (codes, numbers in a fixed
    // pattern) only the first few are: the column then takes that sum.
    constexpr int MeasuredTies = 32;
    // One entry for each possible QChar value: -1 means not looked up yet, -2 means not plain.
    // Each character is therefore examined once per call, however many texts contain it. The
    // vector is never resized, so the reference taken in the lambda stays valid.
    std::vector<int> advance(0x10000, -1);
    auto plainAdvance = [&Metrics, &advance](QChar ch) {
        int &a = advance[ch.unicode()];
        if (a == -1) {
            const QChar::Script script = ch.script();
            const bool plain = !ch.isSurrogate() && !ch.isMark() && !ch.isNonCharacter()
                && (script == QChar::Script_Common || script == QChar::Script_Latin
                    || script == QChar::Script_Cyrillic || script == QChar::Script_Greek)
                && Metrics.inFont(ch);
            a = plain ? Metrics.horizontalAdvance(ch) : -2;
        }
        return a;
    };
    int width = 0;
    std::vector<std::pair<qint64, int>> sums;
    sums.reserve(size_t(Texts.size()));
    for (int i = 0; i < Texts.size(); ++i) {
        const QString &t = Texts[i];
        qint64 sum = 0;
        bool plain = true;
        for (QChar ch : t) {
            const int a = plainAdvance(ch);
            if (a < 0) {
                plain = false;
                break;
            }
            sum += a;
        }
        if (!plain)
            width = std::max(width, Metrics.horizontalAdvance(t));
        else if (sum > 0)
            sums.emplace_back(sum, i);
        // The result may be larger than Cap, as the search stops at the first text that reaches
        // it; the caller has to limit it, as AutoFitColumns does.
        if (width >= Cap)
            return width;
    }
    // The stable sort keeps texts of equal sum in their row order. With sums of 90, 88 and 60, if
    // the first measures 87, the second must still be measured, because 88 + 1 is not below 87.
    // The third can't win, since 60 + 1 is, and the loop ends.
    std::stable_sort(sums.begin(), sums.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    int ties = 0;
    for (size_t k = 0; k < sums.size(); ++k) {
        const qint64 sum = sums[k].first;
        // A pixel of rounding allowed.
        if (width >= Cap || sum + 1 < width)
            break;
        if (k > 0 && sum == sums[k - 1].first) {
            // The first 32 texts of one sum are measured. The 33rd ends the search, and the sum
            // itself, limited to Cap, stands in for the rest.
            if (++ties >= MeasuredTies)
                return std::max<qint64>(width, std::min<qint64>(sum, Cap));
        } else {
            ties = 0;
        }
        width = std::max(width, Metrics.horizontalAdvance(Texts[sums[k].second]));
    }
    return width;
}

// The key separates layouts by owner class, table and ParamText, so one table shown in two kinds
// of list keeps two layouts. Saving and loading both use it; a ParamText changed between them
// leads to another key.
QString TxpGridEhDataSourse::RegistryKey() const
{
    return QStringLiteral("\\Software\\xpLumera\\LookForms\\") + OwnerClassName(m_owner) + QLatin1Char('\\') + m_tableName
           + QLatin1Char('\\') + ParamText;
}

// A grid without columns, as before the first load, saves nothing, so an existing layout isn't
// replaced by an empty one. LoadColumnLayout expects the position under the field name and the
// width under the field name plus "_width".
void TxpGridEhDataSourse::SaveColumnLayout()
{
    if (!m_grid || m_grid->columnsCount() == 0)
        return;
    TSaveColumnsToRegistryThread::TColumns columns;
    for (TColumnEh *c : m_grid->Columns())
        columns.push_back({c->FieldName(), c->Position(), c->Width()});
    TSaveColumnsToRegistryThread::Save(RegistryKey(), columns);
}

void TxpGridEhDataSourse::LoadColumnLayout()
{
    if (!m_grid)
        return;
    // A layout still being written by a saver is read back whole.
    TSaveColumnsToRegistryThread::WaitForSavers(2000);
    TRegistry registry(xp::RootCurrentUser);
    if (!registry.OpenKeyReadOnly(RegistryKey()))
        return;
    const int count = m_grid->columnsCount();
    // Positions are collected first and applied afterwards in ascending order, because moving a
    // column shifts those behind it. With A saved at 2, B at 0 and C at 1, the moves are B to 0, C
    // to 1, A to 2, and no move disturbs a place already settled. If two fields claim one
    // position, the later one takes it and the other isn't moved.
    QStringList byPosition;
    for (int i = 0; i < count; ++i)
        byPosition.append(QString());
    for (TColumnEh *c : m_grid->Columns()) {
        if (!registry.ValueExists(c->FieldName()))
            continue;
        int position = -1;
        try {
            position = registry.ReadInteger(c->FieldName());
        } catch (const std::exception &) {
            continue;
        }
        // Only positions that exist: an edited or stale value is ignored.
        if (position >= 0 && position < count)
            byPosition[position] = c->FieldName();
    }
    for (int p = 0; p < count; ++p) {
        if (byPosition[p].isEmpty())
            continue;
        TColumnEh *c = m_grid->ColumnByField(byPosition[p]);
        if (!c)
            continue;
        m_grid->MoveColumn(c, p);
        const QString widthName = byPosition[p] + QStringLiteral("_width");
        if (registry.ValueExists(widthName)) {
            // A width that can't be read leaves the one AutoFitColumns chose; the column has been
            // moved all the same.
            try {
                c->SetWidth(registry.ReadInteger(widthName));
            } catch (const std::exception &) {
            }
        }
    }
    registry.CloseKey();
}

// Reads the captions the current user has hidden in this grid, with 0 for the user when nobody is
// logged in. The grid name passes through SqlStringLiteral because it becomes part of the SQL
// text. Without a data module the list stays empty, which hides nothing.
void TxpGridEhDataSourse::LoadHiddenColumns()
{
    HiddenColumns.clear();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    TStringList items;
    dm->SetItemsFromSQL(&items,
                        xp::format(QStringLiteral("select gf_id, column_name from gridfiltercolumn where mid=%0:d and gridname=%1:s"),
                                   {user ? user->Mid : 0, SqlStringLiteral(GridName())}),
                        false, false);
    for (int i = 0; i < items.Count(); ++i)
        HiddenColumns.append(items[i]);
}

// Refills one and the same menu at each load, so the pointer the grid holds stays valid.
void TxpGridEhDataSourse::BuildPopupMenu()
{
    if (!m_popupMenu)
        m_popupMenu = std::make_unique<QMenu>();
    // Entry i switches row i of the table below, so the two orders must match. All six are on
    // unless the handler turns one off; the 5 it receives is the last index.
    std::array<bool, 6> items;
    items.fill(true);
    if (OnPopupItems)
        OnPopupItems(m_owner, items, 5);
    // The owner's items (AddPopupItem, not the menu's own) come back after
    // the standard ones.
    QList<QAction *> own;
    for (QAction *a : m_popupMenu->actions())
        if (a->parent() != m_popupMenu.get())
            own << a;
    // clear() deletes the actions whose parent is the menu, so the owner's own actions had to be
    // picked out before it. They are only taken off the menu and survive.
    m_popupMenu->clear();
    struct Item
    {
        const char *caption;
        int tag;
        QKeySequence shortcut;
    };
    const Item table[6] = {
        {"Экспорт в эл. таблицу", ptExport, QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        {"Фильтр по выделенному", ptFilterBySelection, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {"Исключить выделенное", ptExcludeSelection, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
        {"Настройка полей", ptColumnSettings, QKeySequence(Qt::SHIFT | Qt::Key_F7)},
        {"Копировать", ptCopyRecord, QKeySequence(Qt::SHIFT | Qt::Key_F8)},
        {"Копировать содержимое ячейки", ptCopyCellText, QKeySequence(Qt::CTRL | Qt::Key_C)},
    };
    for (int i = 0; i < 6; ++i) {
        if (!items[size_t(i)])
            continue;
        QAction *action = m_popupMenu->addAction(QString::fromUtf8(table[i].caption));
        action->setData(table[i].tag);
        action->setShortcut(table[i].shortcut);
        const int tag = table[i].tag;
        // The action itself is the context of the connection, so the connection ends when the next
        // rebuild deletes the action.
        QObject::connect(action, &QAction::triggered, action, [this, action, tag] {
            if (!action->isEnabled())
                return;
            xp::runGuarded(m_owner, QStringLiteral("PopupItemClick"), QStringLiteral("TDBGridEh"),
                           [this, tag] { PopupItemClick(tag); });
        });
    }
    for (QAction *item : own)
        m_popupMenu->addAction(item);
}

// The menu doesn't take ownership, so the caller keeps the action alive. Its parent must not be
// the menu, or BuildPopupMenu takes it for a standard item and deletes it at the next load.
void TxpGridEhDataSourse::AddPopupItem(QAction *Item)
{
    if (!Item)
        return;
    // The menu rebuilt by every load carries it again (BuildPopupMenu).
    if (!m_popupMenu)
        m_popupMenu = std::make_unique<QMenu>();
    m_popupMenu->addAction(Item);
}

void TxpGridEhDataSourse::PopupItemClick(int Tag)
{
    switch (Tag) {
    case ptExport:
        ExportToSpreadsheet();
        break;
    case ptFilterBySelection:
        FilterBySelection(false);
        break;
    case ptExcludeSelection:
        FilterBySelection(true);
        break;
    case ptColumnSettings:
        ShowColumnSettings();
        break;
    case ptCopyRecord:
        if (m_grid && m_grid->hasDataRows() && ConfirmYesNo(QStringLiteral("Создать копию выбранной записи?"))) {
            // The copy's key goes into LastID so that the reload finishes on the new record.
            // CopyRecord gives 0 when the copy isn't allowed, and the reloaded list then stays on
            // its first record.
            LastID = CopyRecord();
            Refresh();
        }
        break;
    case ptCopyCellText:
        CopyCellText();
        break;
    default:
        break;
    }
}

// Filters the selected column by the text of its current cell, with Equal or, for Exclude,
// NotEqual. This replaces any filter the column had; filters on other columns aren't touched.
void TxpGridEhDataSourse::FilterBySelection(bool Exclude)
{
    if (!m_grid)
        return;
    TColumnEh *selected = m_grid->SelectedColumn();
    if (!selected)
        return;
    // A Null value is empty text; the value is stored as it is, never parsed.
    const QString value = selected->DisplayText();
    if (TColumnEh *c = m_grid->ColumnByField(selected->FieldName())) {
        c->SetFilter({Exclude ? xp::FilterOperator::NotEqual : xp::FilterOperator::Equal, value});
        m_grid->ApplyFilter();
    }
}

void TxpGridEhDataSourse::ShowColumnSettings()
{
    if (!m_grid)
        return;
    TxpLookFormColumnFilter dialog(IndicatorOwner.data());
    dialog.Grid = m_grid.data();
    dialog.GridName = GridName();
    if (dialog.ShowModal() != mrOk)
        return;
    // The list is read again from the database, not taken from the dialog. Columns with Tag 0 are
    // left out of the loop, otherwise the key and the technical columns would appear.
    LoadHiddenColumns();
    for (TColumnEh *c : m_grid->Columns())
        if (c->Tag > 0)
            c->SetVisible(!HiddenColumns.contains(c->Title()));
}

void TxpGridEhDataSourse::CopyCellText()
{
    if (m_grid)
        m_grid->CopyCellText();
}

// Besides answering, this updates LastID, so asking for the current key also decides where the
// next load puts the cursor. Any negative key is remembered as -1, which the load skips: for -5
// the method returns -5 and LastID becomes -1. An empty or Null key counts as 0.
qint32 TxpGridEhDataSourse::CurrentID()
{
    if (!m_keyColumn || !m_grid)
        return LastID;
    const QVariant v = m_grid->FieldValue(m_keyColumn->FieldName());
    const qint32 id = xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
    LastID = id < 0 ? -1 : id;
    return id;
}

// A current key of 0 or less gives 0 even when records are marked. Without marks the current
// record counts as the one selected.
int TxpGridEhDataSourse::SelectedCount()
{
    if (CurrentID() <= 0 || !m_grid)
        return 0;
    const int marked = m_grid->markedCount();
    if (marked > 0)
        return marked;
    return m_grid->hasDataRows() ? 1 : 0;
}

qint32 TxpGridEhDataSourse::SelectedID(int I)
{
    const QList<int> marked = m_grid ? m_grid->markedRecords() : QList<int>();
    if (marked.isEmpty() || !m_keyColumn)
        return CurrentID();
    if (I < 0 || I >= marked.size())
        return CurrentID();
    m_grid->setCurrentRecord(marked[I]);
    return m_memTable->value(marked[I], m_keyColumn->Index()).toInt();
}

void TxpGridEhDataSourse::SelectedValue(int I, const QString &FieldName, QString &Text)
{
    Text.clear();
    if (!m_grid || !m_memTable)
        return;
    const int column = m_memTable->indexOfField(FieldName);
    const QList<int> marked = m_grid->markedRecords();
    int record = m_grid->currentRecord();
    if (!marked.isEmpty() && I >= 0 && I < marked.size()) {
        record = marked[I];
        m_grid->setCurrentRecord(record);
    }
    if (record >= 0 && column >= 0)
        Text = m_memTable->text(record, column);
}

// Joins the marked keys with commas, such as "12,15,20", and leaves the cursor on the last marked
// record. Without marks the text is the current key alone, which can be "0"; a negative current
// key gives an empty text.
void TxpGridEhDataSourse::SelectedIDs(QString &Text)
{
    Text.clear();
    const qint32 current = CurrentID();
    if (current < 0)
        return;
    const QList<int> marked = m_grid && m_keyColumn ? m_grid->markedRecords() : QList<int>();
    if (marked.isEmpty()) {
        Text = QString::number(current);
        return;
    }
    QStringList keys;
    for (int record : marked)
        keys.append(QString::number(m_memTable->value(record, m_keyColumn->Index()).toInt()));
    m_grid->setCurrentRecord(marked.last());
    Text = keys.join(QLatin1Char(','));
}

// Splits the keys of all shown records into comma-separated lines of PerLine keys, in display
// order; a PerLine of 0 or less puts them all on one line. For keys 5, 7, 9 with PerLine 2 the
// lines are "5,7" and "9", or "0,5,7" and "0,9" with StartWithZero. The leading zero isn't counted
// towards PerLine, and with no records the list is empty.
void TxpGridEhDataSourse::KeyLists(QStringList &List, int PerLine, bool StartWithZero)
{
    List.clear();
    if (!m_grid || !m_memTable)
        return;
    const int keyColumn = m_memTable->indexOfField(m_keyField);
    if (keyColumn < 0)
        return;
    const int current = m_grid->currentRecord();
    m_grid->setUpdatesEnabled(false);
    QString line;
    int inLine = 0;
    for (int record : recordsInTableOrder(m_grid)) {
        if (inLine == 0)
            line = StartWithZero ? QStringLiteral("0") : QString();
        if (!line.isEmpty())
            line += QLatin1Char(',');
        line += QString::number(m_memTable->value(record, keyColumn).toLongLong());
        ++inLine;
        if (PerLine > 0 && inLine == PerLine) {
            List.append(line);
            inLine = 0;
        }
    }
    // The last line is usually shorter than PerLine and hasn't been added inside the loop.
    if (inLine > 0)
        List.append(line);
    if (current >= 0)
        m_grid->setCurrentRecord(current);
    m_grid->setUpdatesEnabled(true);
}

// Finds a column by its caption, given either as shown or in its form before the vocabulary is
// applied. The comparison respects case, the first match wins, and -1 means none.
int TxpGridEhDataSourse::IndexOfColumn(const QString &Text) const
{
    if (!m_memTable)
        return -1;
    const QString translated = ApplyVocabulary(Text);
    for (int i = 0; i < m_memTable->fieldCount(); ++i) {
        const QString label = m_memTable->column(i).Caption();
        if (label == Text || label == translated)
            return i;
    }
    return -1;
}

TColumnEh *TxpGridEhDataSourse::ColumnByField(const QString &FieldName) const
{
    return m_grid ? m_grid->ColumnByField(FieldName) : nullptr;
}

// Keys of 0 or less are ignored, and a key that isn't found leaves the cursor where it is. Callers
// use it after Refresh without checking whether the record still exists.
void TxpGridEhDataSourse::LocateID(qint32 Id)
{
    if (Id <= 0 || !m_memTable || !m_memTable->active() || !m_grid)
        return;
    const int record = m_memTable->findRecord(m_memTable->indexOfField(m_keyField), Id);
    if (record >= 0)
        m_grid->setCurrentRecord(record);
}

void TxpGridEhDataSourse::PinColumn(TColumnEh *Column)
{
    if (!Column)
        return;
    Column->SetVisible(true);
    // The value 2 is still above 0, so ShowColumnSettings keeps handling the column. A load
    // assigns the tags anew, so a pin has to be set again after it.
    Column->Tag = 2;
}

// Both the owner's handler and the table's rules must agree; a refusal by the handler comes first
// and the rules aren't asked.
bool TxpGridEhDataSourse::CanDelete(qint32 Id)
{
    if (OnCanDelete && !OnCanDelete(m_owner, Id))
        return false;
    return m_tableEvents->CanDelete(Id);
}

void TxpGridEhDataSourse::RunBatch(const QStringList &Statements)
{
    QStringList pieces;
    for (const QString &statement : Statements)
        pieces.append(statement.trimmed());
    TxpTransaction::RunBatch(*xpDataModule(), pieces, TxpTransaction::Lower(), lineBreak());
}

// Deletes a record together with what depends on it, after showing the user the list. If the rules
// report a blocking use, the blocking entries are shown and nothing is deleted. With no dependents
// there is no second question, as CallDeleteForm has already asked one.
bool TxpGridEhDataSourse::DeleteDependents(qint32 Id)
{
    QStringList statements;
    TxpDependentList whereUsed;
    if (!m_tableEvents->CollectCascade(Id, statements, whereUsed)) {
        // What blocks the delete, one line per entry.
        QString text;
        for (int i = 0; i < whereUsed.Count(); ++i)
            text += whereUsed.Names(i) + lineBreak();
        if (whereUsed.Count() > 0)
            ShowWarning(text);
        return false;
    }
    // Per entry the table's title and ":", then one blank before the record
    // titles, which follow one another line by line.
    QStringList lines;
    for (int i = 0; i < whereUsed.Count(); ++i) {
        // The table name is the part before the first "=", so an entry "orders=5" gives "orders";
        // an entry without the sign is taken whole.
        const QString table = whereUsed.Names(i).section(QLatin1Char('='), 0, 0);
        lines.append(TxpTableEvents::GetTableTitle(table) + QLatin1Char(':'));
        const TStringList &items = whereUsed.Items(i);
        QStringList titles;
        for (int j = 0; j < items.Count(); ++j)
            titles.append(items[j]);
        lines.append(QLatin1Char(' ') + titles.join(lineBreak()));
    }
    if (!lines.isEmpty()
        && !ConfirmYesNo(QStringLiteral("Также будут удалены следующие объекты: ") + lineBreak() + lines.join(lineBreak())))
        return false;
    // The cascade deletes the record itself.
    return RunLockedDelete(Id, statements);
}

// Runs the statements under a lock on the record, shared by the plain delete and the cascade. The
// lock is released on success and on failure alike, and the exception continues to the caller.
// AfterDelete runs only once the batch has succeeded and the lock is gone, so an error in it no
// longer undoes the delete.
bool TxpGridEhDataSourse::RunLockedDelete(qint32 Id, const QStringList &Statements)
{
    TxpDataModule *dm = xpDataModule();
    // The data module shows why the lock was not taken.
    if (!dm->AddLock(m_tableName, m_keyField, Id))
        return false;
    try {
        RunBatch(Statements);
    } catch (...) {
        dm->RemoveLock(m_tableName, m_keyField, Id);
        throw;
    }
    dm->RemoveLock(m_tableName, m_keyField, Id);
    m_tableEvents->AfterDelete(Id);
    return true;
}

bool TxpGridEhDataSourse::DeleteNode(qint32 Id)
{
    return logged(QStringLiteral("DeleteNode"), [&] {
        bool allow = true;
        if (OnDeleteRecord)
            OnDeleteRecord(m_owner, Id, allow);
        if (!allow)
            return false;
        // The rules can add SQL around the delete itself, and all three go to RunBatch together.
        // For table people with key field id and record 12 the middle statement is DELETE FROM
        // people WHERE id = 12;
        return RunLockedDelete(Id, {m_tableEvents->DeleteSQLBefore(Id),
                                    QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral(" WHERE ")
                                        + m_keyField + QStringLiteral(" = ") + QString::number(Id) + QLatin1Char(';'),
                                    m_tableEvents->DeleteSQLAfter(Id)});
    });
}

void TxpGridEhDataSourse::CallDeleteForm()
{
    logged(QStringLiteral("CallDeleteForm"), [&] {
        if (!m_grid || !m_grid->hasDataRows())
            return;
        bool allow = true;
        if (OnBeforeDelete)
            OnBeforeDelete(m_grid.data(), allow);
        if (!allow)
            return;
        const qint32 id = CurrentID();
        const QList<int> marked = m_grid->markedRecords();
        // Fewer than two marks are treated as a single delete. The level "Полный" for this section
        // picks the cascade with its list of dependents; any other level picks the plain
        // DeleteNode, which asks OnDeleteRecord by itself.
        if (marked.size() < 2) {
            if (!ConfirmYesNo(QStringLiteral("Удалить запись?")))
                return;
            const QString level = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Очистка БД"));
            if (level == QStringLiteral("Полный")) {
                if (!CanDelete(id))
                    return;
                // The cascade deletes the record itself (no second delete
                // after it), so the owner's per-record check comes first.
                bool allowRecord = true;
                if (OnDeleteRecord)
                    OnDeleteRecord(m_owner, id, allowRecord);
                if (allowRecord && DeleteDependents(id))
                    Refresh();
            } else if (CanDelete(id)) {
                if (DeleteNode(id)) {
                    Refresh();
                    LocateID(id);
                }
            }
            return;
        }
        if (!ConfirmYesNo(QStringLiteral("Удалить отмеченные записи?")))
            return;
        QString keysText;
        SelectedIDs(keysText);
        // The marks may be cleared only after SelectedIDs has read them into the text.
        m_grid->clearMarks();
        const QStringList keys = keysText.split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool refused = false;
        bool deleted = false;
        {
            TxpFindIndicatorForm busy(m_owner.data());
            busy.SetMax(int(keys.size()));
            busy.show();
            busy.SetTitle(QStringLiteral("Производится удаление"));
            // Each record is checked, locked and deleted by itself, so a refusal is noted and the
            // rest still go on. An exception, however, ends the loop, and records deleted before
            // it stay deleted.
            for (qsizetype i = keys.size() - 1; i >= 0; --i) {
                const qint32 key = keys[i].toInt();
                if (CanDelete(key) && DeleteNode(key))
                    deleted = true;
                else
                    refused = true;
                busy.StepBy(1);
            }
        }
        // The block above has ended by now, so the progress window is gone before the warning
        // opens.
        if (refused)
            ShowWarning(QStringLiteral("Некоторые записи не удалены."));
        if (deleted) {
            Refresh();
            LocateID(id);
        }
    });
}

void TxpGridEhDataSourse::CallEditForm()
{
    logged(QStringLiteral("CallEditForm"), [&] {
        if (!m_grid || !m_keyColumn || CurrentID() <= 0)
            return;
        bool allow = true;
        if (OnBeforeEdit)
            OnBeforeEdit(m_owner, allow);
        if (!allow)
            return;
        allow = m_tableEvents->CanOpenEditForm(m_tableName) && m_tableEvents->CanEdit(CurrentID());
        if (!allow)
            return;
        // The key is read again after the handlers and rules have run, since they may have moved
        // the cursor.
        const qint32 id = CurrentID();
        TxpEditFormRef form = CreateEditForm(m_tableName, m_keyField, m_owner ? m_owner.data() : qApp, ParamText, id);
        if (!form)
            return;
        form->ID = id;
        // A list frame on a record form tells the form it opens which record hosts it.
        if (const QWidget *ownerWidget = qobject_cast<QWidget *>(m_owner.data());
            ownerWidget && m_owner->inherits("TxpLookFrame")) {
            // Parameter names start with ParamText: with "files" the opened form gets
            // "files_RecordID" and "files_TableName" from the record form that contains this
            // frame.
            if (auto *host = qobject_cast<TxpEditForm *>(ownerWidget->window())) {
                form->setParam(ParamText + QStringLiteral("_RecordID"), host->ID.toInt());
                if (TxpMemParamManager *params = form->GetParamManager())
                    params->SetParam(ParamText + QStringLiteral("_TableName"), host->TableName);
            }
        }
        if (OnEditFormCreated)
            OnEditFormCreated(m_owner, form.get());
        form->ShowModal();
        bool saved = false;
        qint32 savedId = 0;
        // The handle reads as null if the form was freed while it was shown, so it is tested again
        // before Accepted.
        if (form && form->Accepted) {
            if (OnAfterEdit)
                OnAfterEdit(m_owner, form.get());
            saved = true;
            savedId = form->ID.toInt();
        }
        // The handle lets go of the form before the list reloads, which is why the key was copied
        // out first. OnAfterEdit has already run, as it needs the living form.
        form.reset();
        if (saved) {
            Refresh();
            LocateID(savedId);
        }
        // Whether or not something was saved, the focus returns to the list that opened the form.
        if (auto *ownerWidget = qobject_cast<QWidget *>(m_owner.data())) {
            ownerWidget->activateWindow();
            ownerWidget->setFocus();
        }
    });
}

void TxpGridEhDataSourse::CallAddForm()
{
    logged(QStringLiteral("CallAddForm"), [&] {
        bool allow = true;
        if (OnBeforeAdd)
            OnBeforeAdd(m_owner, allow);
        if (!allow)
            return;
        if (!m_tableEvents->CanOpenEditForm(m_tableName))
            return;
        QObject *owner = IndicatorOwner ? IndicatorOwner.data() : qApp;
        // Key 0 asks for a form on a new record. After an accepted save the form's ID is the key
        // of the record to go to.
        TxpEditFormRef form = CreateEditForm(m_tableName, m_keyField, owner, ParamText, 0);
        if (!form)
            return;
        form->ID = qint32(0);
        if (OnEditFormCreated)
            OnEditFormCreated(m_owner, form.get());
        form->ShowModal();
        if (form && form->Accepted) {
            if (OnAfterEdit)
                OnAfterEdit(m_owner, form.get());
            LastID = form->ID.toInt();
            // A local copy, because CurrentID may overwrite LastID during the reload.
            const qint32 id = LastID;
            form.reset();
            Refresh();
            LocateID(id);
        }
    });
}

qint32 TxpGridEhDataSourse::CopyRecord()
{
    const qint32 id = CurrentID();
    if (id <= 0 || !m_tableEvents->CanCopy(id))
        return 0;
    TxpFindIndicatorForm busy(nullptr);
    busy.show();
    busy.SetTitle(QStringLiteral("Производится копирование записи..."));
    // Lets the window paint itself before the copying, which blocks the event loop.
    QCoreApplication::processEvents();
    // The row and what the rules' AfterCopy adds to it in one transaction.
    return m_tableEvents->CopyAgreed(id, false);
}

void TxpGridEhDataSourse::ExportToSpreadsheet()
{
    // The owner's export replaces the built-in one only if it reports that it did the work;
    // otherwise the code continues below.
    if (OnExport) {
        bool exported = false;
        OnExport(m_owner, exported);
        if (exported)
            return;
    }
    if (!m_grid || !m_memTable)
        return;
    QFileDialog dialog(qobject_cast<QWidget *>(qApp->activeWindow()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Эл. таблица(.xlsx)|*.xlsx|Эл. таблица(.xls)|*.xls")));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(ExportFileName);
    QString fileName = xp::runFileDialog(dialog);
    if (fileName.isEmpty())
        return;
    // The file holds the format its name says; a name without a known
    // extension gets ".xlsx".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls") && suffix != QLatin1String("ods"))
        fileName += QStringLiteral(".xlsx");
    try {
        const QWidget *ownerWidget = qobject_cast<QWidget *>(m_owner.data());
        xp::Workbook book;
        xp::Worksheet &sheet =
            book.addSheet(xp::sanitizeSheetName(ownerWidget ? ownerWidget->windowTitle() : QString(), QStringLiteral("Лист1")));
        QList<TColumnEh *> columns;
        // The sheet follows the screen: visible columns in their displayed order, and records as
        // filtered and sorted.
        for (TColumnEh *c : m_grid->ColumnsByPosition())
            if (c->Visible())
                columns.append(c);
        for (int j = 0; j < columns.size(); ++j)
            sheet.setValue(0, j, columns[j]->Title());
        int row = 1;
        for (int record : recordsInTableOrder(m_grid)) {
            for (int j = 0; j < columns.size(); ++j) {
                // Stored values are written, not displayed texts, so numbers stay numbers in the
                // sheet. A Null leaves its cell empty, and the row is still counted.
                const QVariant &v = m_memTable->value(record, columns[j]->Index());
                if (!xp::varIsEmptyOrNull(v))
                    sheet.setValue(row, j, v);
            }
            ++row;
        }
        // A file that can't be created gets the short warning below; any other failure is reported
        // with its own message.
        book.save(fileName);
    } catch (const EFCreateError &) {
        ShowWarning(QStringLiteral("Файл занят другим процессом."));
    } catch (const std::exception &e) {
        const auto *ex = dynamic_cast<const Exception *>(&e);
        ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"") + fileName + QStringLiteral("\".") + lineBreak()
                        + (ex ? ex->message() : QString::fromLocal8Bit(e.what())));
    }
}

// Gives a list grid its common look and search behaviour. The second title colour is taken from
// the palette at the time of the call, and Grid must not be null.
void SetupListGrid(TDBGridEh *Grid)
{
    Grid->setMultiTitle(true);
    Grid->gridHeader()->setTitleSecondColor(Grid->palette().window().color());
    Grid->gridHeader()->setTitleVerticalMargin(5);
    Grid->setFindDialogEnabled(true);
    Grid->setHotTrack(true);
    Grid->RowDetailPanelControl()->setObjectName(QStringLiteral("RowDetailData"));
}

// The sheet grid of the attestation form: loading the sheets of the chosen
// group, discipline and period into one column per sheet (or per lesson),
// the learner rows, the summary rows and the averages.
#include "xpqdmJournalCertFormUnit.h"

#include "BufDataset.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>

using attestation::TColumnInfo;
using attestation::TqdmJournalNodeInfo;

namespace {

// Gives 0 when there is no user info, so the SQL text built from it in LoadJournal stays well
// formed.
qint32 certGridUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// An empty list gives an empty string, which leaves the cell blank and avoids dividing by zero.
// For 4, 5, 5 the sum 14 over 3 is written with two decimals as 4.67, then gets the locale's
// separator.
QString certGridMean(const QList<int> &Numbers)
{
    if (Numbers.isEmpty())
        return QString();
    double sum = 0;
    for (int n : Numbers)
        sum += n;
    return TxpqdmJournalCertForm::NormalizeDecimalSeparator(QString::number(sum / Numbers.size(), 'f', 2));
}

} // namespace

// The order of the two replacements does not matter: the one whose character already is the
// separator changes nothing. Every dot and comma is replaced, so the text should be a single
// number without digit grouping.
QString TxpqdmJournalCertForm::NormalizeDecimalSeparator(const QString &Value)
{
    QString out = Value;
    const QChar sep = xp::formatSettings().decimalSeparator;
    out.replace(u'.', sep);
    out.replace(u',', sep);
    return out;
}

// Clearing the pointer after the delete keeps a node that is visited twice, here or after
// FreeRowData, from freeing its record twice.
void TxpqdmJournalCertForm::GridDeletion(TcxTreeListNode *Node)
{
    delete NodeInfo(Node);
    Node->setData(nullptr);
}

// The row records are plain heap objects created in FindOrAddLearnerRow and reachable only through
// their nodes, so this has to run before the grid is cleared.
void TxpqdmJournalCertForm::FreeRowData()
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        delete NodeInfo(n);
        n->setData(nullptr);
    }
}

// The first four columns and first three bands are the fixed part of the grid and stay. Column
// pointers are zeroed before m_columnInfos is cleared, because clearing it destroys the objects
// they point to; in the other order ColumnInfo would hand out dangling pointers.
void TxpqdmJournalCertForm::RemoveSheetColumns()
{
    for (int i = Grid->GetColumnCount() - 1; i >= 4; --i) {
        TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
        if (ColumnInfo(c))
            c->setData(0);
    }
    m_columnInfos.clear();
    while (Grid->Bands().Count() > 3)
        Grid->Bands().Delete(Grid->Bands().Count() - 1);
    Grid->ApplyBands(0);
}

// The pair order is sheet first, learner second, and must match the way LoadJournal fills the
// list.
bool TxpqdmJournalCertForm::IsEarlySheetLearner(qint32 MainSheet, qint32 Mid) const
{
    return FEarlySheetLearners.contains(qMakePair(MainSheet, Mid));
}

// Returns the row that already carries this Mid unchanged, ignoring the name and class passed in;
// otherwise appends one at the end. Mid is also stored as Kind, so the negative keys of the
// summary rows become their kinds. Rows therefore stand in the order of the first call for each
// Mid, which the summary code depends on.
TcxTreeListNode *TxpqdmJournalCertForm::FindOrAddLearnerRow(qint32 Mid, const QString &Card, const QString &Name,
                                                            const QString &ClassName)
{
    Q_UNUSED(Card);
    // Remembers which summaries the server delivered, so that LoadJournal adds only those that did
    // not come.
    if (Mid == -99999 || Mid == -999999 || Mid == -9999999)
        m_serverSummaries.insert(Mid);
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n && NodeInfo(n); n = n->GetNextSibling())
        if (NodeInfo(n)->Mid == Mid)
            return n;
    TcxTreeListNode *row = Grid->Add();
    auto *info = new TqdmJournalNodeInfo;
    info->Mid = Mid;
    info->Kind = Mid;
    info->SetCellCount(Grid->GetColumnCount());
    row->setData(info);
    ++m_rowCounter;
    TcxTreeListColumn *student = Grid->ColumnByName(QStringLiteral("StudentColumn"));
    row->setValue(student->GetItemIndex(), Name);
    // LoadJournal hides the class column at the start; the first row that brings a class name
    // shows it again.
    if (!ClassName.isEmpty()) {
        TcxTreeListColumn *cls = Grid->ColumnByName(QStringLiteral("ClassNameColumn"));
        row->setValue(cls->GetItemIndex(), ClassName);
        cls->setVisible(true);
    }
    // Summary rows have negative keys and get no number. They are added after the learners, so the
    // numbers run without gaps.
    if (Mid >= 1)
        row->setValue(Grid->ColumnByName(QStringLiteral("NumColumn"))->GetItemIndex(), QString::number(m_rowCounter));
    return row;
}

// The columns come in grid order. UpdateLearnerAverage relies on this when it takes the last one
// as the latest sheet.
QList<TcxTreeListColumn *> TxpqdmJournalCertForm::SheetColumns() const
{
    QList<TcxTreeListColumn *> out;
    for (int i = 4; i < Grid->GetColumnCount(); ++i)
        if (TcxTreeListColumn *c = Grid->Columns().GetColumn(i); ColumnInfo(c))
            out << c;
    return out;
}

// Relies on the row order learners, count, mean: the loop stops at the first row that is not a
// learner, which takes the count, and the row after it takes the mean. Each digit counts as one
// number, so a cell "5 / 4" adds two to the count and 5 and 4 to the mean.
void TxpqdmJournalCertForm::UpdateColumnSummary(TcxTreeListColumn *Column)
{
    QList<int> numbers;
    TcxTreeListNode *n = Grid->GetFirstNode();
    for (; n && NodeInfo(n) && NodeInfo(n)->Kind >= 1; n = n->GetNextSibling())
        for (QChar ch : n->getValue(Column->GetItemIndex()).toString())
            if (ch.isDigit())
                numbers << ch.digitValue();
    // Without a summary row below the learners there is nowhere to write, as when the method runs
    // before those rows are added.
    if (!n)
        return;
    // A column without digits shows a blank count, not 0, in line with the blank mean.
    n->setValue(Column->GetItemIndex(), numbers.isEmpty() ? QString() : QString::number(numbers.size()));
    if (TcxTreeListNode *mean = n->GetNextSibling())
        mean->setValue(Column->GetItemIndex(), certGridMean(numbers));
}

// Works through the course bands one by one and groups a band's sheets into chains of a main sheet
// and its retakes. From each chain only the latest cell with text counts: with 2 on the main sheet
// and 4 on the retake in separate columns, only the 4 enters the average.
void TxpqdmJournalCertForm::UpdateLearnerAverage(TcxTreeListNode *Row)
{
    QList<int> numbers;
    for (int b = 3; b < Grid->Bands().Count(); ++b) {
        QList<TcxTreeListColumn *> rest;
        for (TcxTreeListColumn *c : SheetColumns())
            if (c->Band() && c->Band()->Index() == b)
                rest << c;
        while (!rest.isEmpty()) {
            // From the latest retake back to the main sheet.
            QList<TcxTreeListColumn *> chain;
            // Starting at the end matters: a main sheet picked before its retake would form a
            // chain of its own, and both grades would count.
            TcxTreeListColumn *c = rest.takeLast();
            while (c) {
                chain << c;
                TcxTreeListColumn *prev = ColumnInfo(c)->Predecessor;
                // removeOne both checks that the predecessor is still unused and takes it out, so
                // it cannot start another chain. A missing or already used predecessor ends the
                // chain, which also rules out an endless loop.
                c = rest.removeOne(prev) ? prev : nullptr;
            }
            for (TcxTreeListColumn *k : chain) {
                const QString text = Row->getValue(k->GetItemIndex()).toString();
                if (text.trimmed().isEmpty())
                    continue;
                // A merged cell such as "2 / 4" splits into 2 and 4, and both count, giving 3.00.
                // The mark "н/д" splits into two letters, neither of them a number, so it adds
                // nothing. A part must be an integer as a whole before its digits are taken,
                // unlike in UpdateColumnSummary.
                for (const QString &part : text.split(u'/')) {
                    bool isInt = false;
                    part.trimmed().toInt(&isInt);
                    if (isInt)
                        for (QChar ch : part.trimmed())
                            if (ch.isDigit())
                                numbers << ch.digitValue();
                }
                // Earlier sheets of the chain are ignored once a cell with text is found.
                break;
            }
        }
    }
    Row->setValue(Grid->ColumnByName(QStringLiteral("AVGColumn"))->GetItemIndex(), certGridMean(numbers));
}

bool TxpqdmJournalCertForm::CheckSelection()
{
    RefreshButton->setFocus();
    // A day number below 10 is taken as no date chosen. The study period is checked only outside
    // date mode, since date mode does not use it.
    if (DateMode() && xp::dateToDays(BegDateEdit->Date()) < 10) {
        ShowWarning(QStringLiteral("Укажите дату."));
        BegDateEdit->setFocus();
        return false;
    }
    if (!DateMode() && GetSelectedKey(TrimestrEdit, 0) <= 0) {
        ShowWarning(QStringLiteral("Укажите учебный период."));
        TrimestrEdit->setFocus();
        return false;
    }
    // For the discipline a chosen item is enough, while the group further down must have a key
    // above 0.
    if (PredmetEdit->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Укажите дисциплину"));
        PredmetEdit->setFocus();
        return false;
    }
    if (GetSelectedKey(ClassNameEdit, 0) <= 0) {
        ShowWarning(QStringLiteral("Укажите ") + ApplyVocabulary(QStringLiteral("группу.")));
        ClassNameEdit->setFocus();
        return false;
    }
    return true;
}

// The order of the steps matters. Old rows are freed first, then the filler runs, then come
// columns, learner rows, summary rows and finally the averages. Rows need the columns for their
// cell indexes, and the averages need the complete cells and the predecessor links.
void TxpqdmJournalCertForm::LoadJournal()
{
    dataModule().CheckConnected();
    if (!CheckSelection())
        return;
    const bool separate = cbSeparateRetakes->isChecked();
    xpFilesFrame1->Clear();
    Grid->BeginUpdate();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    // Runs on every way out, including an exception, and undoes however many updates are still
    // open, so the grid cannot stay frozen. It holds progress by reference, so progress has to be
    // declared before the guard to be still alive when it runs. After a full load the updates have
    // already ended and its loop does nothing.
    const auto finish = qScopeGuard([this, &progress] {
        while (Grid->IsUpdating())
            Grid->EndUpdate();
        Grid->ApplyBands(0);
        progress->close();
        progress.reset();
    });
    progress->SetTitle(QStringLiteral("Загрузка..."));
    progress->SetDetail(QStringLiteral("Идет загрузка данных"));
    progress->SetMax(4);
    progress->SetPosition(1);
    progress->show();
    FreeRowData();
    Grid->Clear();
    Grid->ColumnByName(QStringLiteral("ClassNameColumn"))->setVisible(false);
    m_serverSummaries.clear();
    m_rowCounter = 0;

    FCourseKeyText = GetSelectedKeyStr(PredmetEdit);
    FGroupKeyText = GetSelectedKeyStr(ClassNameEdit);
    dataModule().GetStringFromSQL(FGroupName, QStringLiteral("select xp_fget_group_name(") + FGroupKeyText + u','
                                                  + QString::number(GetSelectedKey(YearEdit, 0)) + u')');
    // In date mode the filler gets period 0 and the chosen date; otherwise it gets the period key
    // and today's date.
    if (DateMode()) {
        FTermKeyText = QStringLiteral("0");
        FTermText = BegDateEdit->text();
        FDateLiteral = SqlDateLiteral(BegDateEdit->Date());
    } else {
        FTermKeyText = GetSelectedKeyStr(TrimestrEdit);
        FTermText = TrimestrEdit->currentText();
        FDateLiteral = SqlDateLiteral(xp::today());
    }
    // Here the security administrators get no exemption.
    const QString teacher = FAdminAccess.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral(" AND ") + QString::number(certGridUser()) + QStringLiteral(" = any(j.TeacherMid) ")
                                : QString();
    m_fillCall = QStringLiteral("CALL qdm_fill_journalcert (") + FTermKeyText + u',' + FDateLiteral + u',' + FCourseKeyText
                 + u',' + FGroupKeyText + u',' + SqlStringLiteral(ExamTypesList()) + u')';
    // Has to run before the queries below: they read journal without any condition on group,
    // discipline or period and rely on the filler for that choice.
    dataModule().ExecuteSQL(m_fillCall);
    progress->StepBy(1);

    FEarlySheetLearners.clear();
    {
        // Finds learners listed on a sheet with a negative retake number whose root is the
        // journal's sheet. The pair holds the root sheet's jcid, so it is the learner's cell on
        // the main sheet that later shows as blocked.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT j.mid, j.jcid \r\nFROM journal j \r\nJOIN journalcertification jcpre ON jcpre.root_jcid = j.jcid AND "
            "jcpre.retake < 0 \r\nJOIN jc_retake_students jrs ON jrs.jcid = jcpre.jcid AND jrs.mid = j.mid "));
        for (; !q->Eof(); q->Next())
            FEarlySheetLearners.append(qMakePair(qint32(xp::fieldInt(*q, "jcid")), qint32(xp::fieldInt(*q, "mid"))));
    }
    setWindowTitle(FCaptionBase + QStringLiteral(". ") + ApplyVocabulary(QStringLiteral("Группа")) + QStringLiteral(": ")
                   + ClassNameEdit->currentText() + QStringLiteral(", ") + PredmetEdit->currentText() + QStringLiteral(", ")
                   + YearEdit->currentText() + QStringLiteral("г."));
    progress->StepBy(1);
    RemoveSheetColumns();

    // Widens only the Editable flag of the columns. The teacher condition, where it applies, still
    // limits which sheets are read.
    const bool everything = FIsAdmin || xpApp().SecurityAdmin || xpApp().AdminGroup;
    // Links are set only after the loop, because a previous sheet's column may not exist yet and a
    // merged column may still change its Jcid.
    QList<QPair<TcxTreeListColumn *, qint32>> predecessors;
    {
        // prev_exam is the sheet of the same root with a retake number one lower, or else the root
        // itself. With root 10, retake 2 leads to retake 1 of root 10 if there is one, otherwise
        // to 10. A sheet without a root gets null and so no predecessor.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT j.cid, j.gid, j.trmtid, j.jcid, j.sheid, j.week_id, jc.jnumber, j.LessonID, j.typeid, "
                           "j.LessonDate, j.LessonShortType, j.CourseName, j.LessonFullDate, j.closed, j.retake, "
                           "CASE WHEN ")
            + QString::number(certGridUser())
            + QStringLiteral(" = any(j.TeacherMid) THEN 1 ELSE 0 END AS teacher_edit, coalesce(jp.jcid,jr.jcid) as prev_exam "
                             "FROM journal j JOIN journalcertification jc ON jc.jcid = j.jcid "
                             "LEFT JOIN journalcertification jr ON jr.jcid=jc.root_jcid "
                             "LEFT JOIN journalcertification jp ON jp.retake=jc.retake-1 AND jp.root_jcid=jr.jcid "
                             "WHERE j.jcid > 0 AND j.LessonID > 0 ")
            + teacher
            + QStringLiteral("GROUP BY j.cid, j.gid, j.trmtid, j.jcid, j.sheid, j.week_id, jc.jnumber, j.LessonID, j.typeid, "
                             "j.LessonDate, j.LessonShortType, j.CourseName, j.LessonFullDate, j.closed, j.retake, "
                             "j.teacherMid, jp.jcid, jr.jcid ORDER BY LessonFullDate, CourseName, retake "));
        for (; !q->Eof(); q->Next()) {
            const QString course = xp::fieldText(*q, "CourseName");
            TcxTreeListBand *band = nullptr;
            // Bands are matched by caption, so courses of the same name share one band. The search
            // starts at 3 to pass over the fixed bands.
            for (int b = 3; b < Grid->Bands().Count() && !band; ++b)
                if (Grid->Bands().GetItem(b)->Caption()->Text() == course)
                    band = Grid->Bands().GetItem(b);
            if (!band) {
                band = Grid->Bands().Add();
                band->Caption()->setText(course);
                band->Caption()->setAlignHorz(taCenter);
                band->Caption()->setMultiline(true);
            }
            // Lesson 12 of course 7 gives "c12c7"; in separate mode sheet 30 gives "c12c7c30". The
            // learner and summary loops below build the same key to find the column, so all three
            // must change together.
            QString key = QStringLiteral("c") + xp::fieldText(*q, "LessonID") + u'c' + xp::fieldText(*q, "cid");
            if (separate)
                key += u'c' + xp::fieldText(*q, "jcid");
            TcxTreeListColumn *c = Grid->ColumnByName(key);
            // Reached in merged mode, when a further sheet of the same lesson shares the column:
            // its retake number is added to the caption, as in " /1".
            if (c && ColumnInfo(c)) {
                c->Caption()->setText(c->Caption()->Text() + QStringLiteral(" /") + xp::fieldText(*q, "retake"));
            } else {
                c = Grid->CreateColumn(band);
                c->setName(key);
                c->Caption()->setAlignHorz(taCenter);
                c->DataBinding()->setValueType(QStringLiteral("String"));
                c->setWidth(c->Width() + 15);
                c->Properties()->setOnValidate([this](TcxTreeListColumn *, QWidget *, QVariant &v, QString &t, bool &e) {
                    ValidateGradeValue(v, t, e);
                });
                auto info = std::make_unique<TColumnInfo>();
                info->Tag = 666;
                info->Cid = xp::fieldInt(*q, "cid");
                info->Sheid = xp::fieldInt(*q, "sheid");
                info->WeekId = xp::fieldInt(*q, "week_id");
                info->Trmtid = xp::fieldInt(*q, "trmtid");
                info->TypeId = xp::fieldInt(*q, "typeid");
                info->LessonDate = xp::fieldDate(*q, "LessonFullDate");
                // Starts as true because each sheet is combined with AND below: a merged column
                // counts as closed only when all its sheets are closed.
                info->Closed = true;
                // The column keeps a bare pointer while m_columnInfos owns the object. Moving the
                // unique_ptr, or growth of the vector, does not change the object's address, so
                // the pointer holds until RemoveSheetColumns.
                c->setData(qint64(qintptr(info.get())));
                m_columnInfos.push_back(std::move(info));
                c->Caption()->setText(separate ? xp::format(QStringLiteral("%s  %s (%s)"),
                                                            {xp::fieldText(*q, "LessonShortType"), xp::fieldText(*q, "jnumber"),
                                                             xp::fieldText(*q, "LessonDate")})
                                               : xp::format(QStringLiteral("%s  %s"), {xp::fieldText(*q, "LessonShortType"),
                                                                                        xp::fieldText(*q, "jnumber")}));
            }
            // Runs for every sheet, so a merged column keeps the Editable, Jcid and Retake of the
            // last one read, which for one lesson date is the highest retake.
            TColumnInfo *info = ColumnInfo(c);
            info->Editable = xp::fieldInt(*q, "teacher_edit") >= 1 || everything;
            info->Jcid = xp::fieldInt(*q, "jcid");
            info->Closed = info->Closed && xp::fieldInt(*q, "closed") == 1;
            info->Retake = xp::fieldInt(*q, "retake");
            predecessors.append(qMakePair(c, qint32(xp::fieldInt(*q, "prev_exam"))));
            // Only the closed state switches in-place editing here; the Editable flag has no part
            // in it.
            c->setOptions(info->Closed ? TcxTreeDataOptions{} : TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        }
    }
    for (const auto &p : predecessors) {
        TColumnInfo *info = ColumnInfo(p.first);
        info->Predecessor = nullptr;
        if (p.second <= 0)
            continue;
        // Compares with the Jcid the column ended up with. If sheets 30 and 31 share a column, it
        // holds 31, so a link to 30 finds nothing and the column gets no predecessor. Links stay
        // within a band, as UpdateLearnerAverage expects.
        for (TcxTreeListColumn *c : SheetColumns())
            if (c->Band() == p.first->Band() && ColumnInfo(c)->Jcid == p.second)
                info->Predecessor = c;
    }
    Grid->ApplyBands(0);
    // value(0) gives nullptr for an empty list, so a load without sheets leaves the focus alone.
    if (TcxTreeListColumn *first = SheetColumns().value(0))
        Grid->SetFocusedColumn(first);

    {
        // Sorting by learner sets the row order and numbering; ascending retake within a learner
        // is what lets a merged cell be built from left to right.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT j.cid,j.retake,j.jcid, LessonID,isAllow, mid, rfidid, Student, ClassName, j.closed, et.processtypeid, \r\n"
            " Grade, GradeMid, GradeDate, \r\n j.period_begin, \r\n j.period_end    \r\nFROM journal j \r\n  JOIN "
            "qdm_schedule s ON s.sheid=j.sheid   JOIN eventtools et ON s.pair_type_id = et.typeid WHERE j.jcid>0 AND "
            "LessonID>0 AND mid>0 ORDER BY  Student, j.retake"));
        for (; !q->Eof(); q->Next()) {
            TcxTreeListNode *row = FindOrAddLearnerRow(xp::fieldInt(*q, "mid"), xp::fieldText(*q, "rfidid"),
                                                       xp::fieldText(*q, "Student"), xp::fieldText(*q, "ClassName"));
            QString key = QStringLiteral("c") + xp::fieldText(*q, "LessonID") + u'c' + xp::fieldText(*q, "cid");
            if (separate)
                key += u'c' + xp::fieldText(*q, "jcid");
            TcxTreeListColumn *c = Grid->ColumnByName(key);
            // A sheet that the column query left out, for instance through the teacher condition,
            // has no column. Its grade is skipped, but the learner's row stays.
            if (!c || !ColumnInfo(c))
                continue;
            const int index = c->GetItemIndex();
            const QString grade = xp::fieldText(*q, "Grade");
            // The main sheet sets the cell and retakes append to it, so 2 and then 4 become "2 /
            // 4". In separate mode every sheet has its own cell and nothing is appended.
            if (separate || xp::fieldInt(*q, "retake") == 0)
                row->setValue(index, grade);
            else
                row->setValue(index, row->getValue(index).toString() + QStringLiteral(" / ") + grade);
            TqdmJournalNodeInfo *info = NodeInfo(row);
            // GetCell returns nullptr outside the list, so the records must cover every column
            // before the cell is used.
            info->SetCellCount(Grid->GetColumnCount());
            attestation::TqdmJournalCellInfo *cell = info->GetCell(index);
            // Process type 62 admits every learner regardless of isAllow.
            cell->Admitted = xp::fieldInt(*q, "processtypeid") == 62 || xp::fieldText(*q, "isAllow") == QLatin1String("1");
            // The mark appears only where this sheet has no grade; a grade already given is shown
            // even without admission.
            if (!cell->Admitted && grade.trimmed().isEmpty())
                row->setValue(index, QStringLiteral("н/д"));
            // In a merged cell a later sheet without a grade leaves the GradeMid and GradeDate of
            // the earlier one in place.
            if (!grade.isEmpty()) {
                cell->GradeMid = xp::fieldInt(*q, "GradeMid");
                cell->GradeDate = xp::fieldDate(*q, "GradeDate");
            }
            cell->PeriodBegin = xp::fieldDate(*q, "period_begin");
            cell->PeriodEnd = xp::fieldDate(*q, "period_end");
        }
    }
    {
        // Separate mode keys the server's summaries by sheet like the
        // sheet columns, so that they find their column.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT j.cid,j.retake, j.jcid, LessonID, mid,  Student, ClassName,  Grade, \r\n       j.period_begin, "
            "j.period_end \r\nFROM journal j \r\n  JOIN qdm_schedule s ON s.sheid=j.sheid \r\nWHERE j.jcid>0 AND "
            "LessonID>0 AND mid<0 \r\nORDER BY  mid DESC, retake "));
        // Descending mid brings -99999 before -999999 before -9999999, so count, mean and absent
        // follow the learners in the order UpdateColumnSummary needs.
        for (; !q->Eof(); q->Next()) {
            TcxTreeListNode *row = FindOrAddLearnerRow(xp::fieldInt(*q, "mid"), QString(), xp::fieldText(*q, "Student"), QString());
            QString key = QStringLiteral("c") + xp::fieldText(*q, "LessonID") + u'c' + xp::fieldText(*q, "cid");
            if (separate)
                key += u'c' + xp::fieldText(*q, "jcid");
            TcxTreeListColumn *c = Grid->ColumnByName(key);
            if (c && ColumnInfo(c))
                row->setValue(c->GetItemIndex(), NormalizeDecimalSeparator(xp::fieldText(*q, "Grade")));
        }
    }
    // Adds count before mean for the same reason. Only rows added here get the Summary flag, which
    // CellStyleName uses to colour them.
    for (auto [kind, label] : {std::pair<qint32, const char *>{-99999, "Кол-во оценок"}, {-999999, "Ср. балл"}})
        if (!m_serverSummaries.contains(kind)) {
            TcxTreeListNode *row = FindOrAddLearnerRow(kind, QString(), QString::fromUtf8(label), QString());
            NodeInfo(row)->Summary = true;
        }
    progress->StepBy(1);
    while (Grid->IsUpdating())
        Grid->EndUpdate();
    Grid->ApplyBands(0);
    PrintButton->setEnabled(true);
    PrintJournalButton->setEnabled(true);

    for (TcxTreeListNode *n = Grid->GetFirstNode(); n && NodeInfo(n) && NodeInfo(n)->Kind >= 1; n = n->GetNextSibling())
        UpdateLearnerAverage(n);
    // Recomputes the count and mean rows from the cells, replacing what the server sent for them.
    for (TcxTreeListColumn *c : SheetColumns())
        UpdateColumnSummary(c);
    UpdateButtons();
    GridFocusedColumnChanged();
}

// The names in the table are the ones HeaderStyleName and CellStyleName return, so a renamed style
// must change in both places; a name not found here leaves the grid's own style in effect.
void TxpqdmJournalCertForm::CreateStyles()
{
    // Colours as $00BBGGRR.
    const struct {
        const char *name;
        // The blue byte comes first: 0xF0CAA6 is red A6, green CA, blue F0, a light blue, and
        // 0xACACFD is a light red.
        TColor color;
    } styles[] = {{"ClosedStyle", TColor(0xF0CAA6)}, {"StyleNoAccess", TColor(0xACACFD)}, {"FixedStyle", clBtnShadow},
                  {"EditableStyle", clWindow},       {"GrayHeader", clBtnFace},           {"Blocked", TColor(0xE8E8E8)}};
    m_styleRepository = new TcxStyleRepository(this);
    m_styleRepository->setObjectName(QStringLiteral("cxStyleRepository1"));
    for (const auto &s : styles) {
        TcxStyle *style = m_styleRepository->Styles().Add();
        style->setName(QString::fromLatin1(s.name));
        style->setColor(s.color);
        style->setTextColor(TColor(0));
        style->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svTextColor});
        m_styles.insert(style->Name(), style);
    }
    Grid->setStyleRepository(m_styleRepository);
    Grid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
        // CellStyleName returns an empty name for fixed columns; the lookup then gives nullptr and
        // the style passed in stays as it was.
        if (TcxStyle *s = m_styles.value(CellStyleName(c, n)))
            st = s;
    });
    Grid->Styles()->setOnGetColumnHeaderStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxStyle *&st) {
        if (TcxStyle *s = m_styles.value(HeaderStyleName(c)))
            st = s;
    });
}

QString TxpqdmJournalCertForm::HeaderStyleName(TcxTreeListColumn *Column) const
{
    const TColumnInfo *info = ColumnInfo(Column);
    if (!info)
        return QStringLiteral("GrayHeader");
    // A merged column keeps the open colour while at least one of its sheets is open.
    return info->Closed ? QStringLiteral("ClosedStyle") : QStringLiteral("FixedStyle");
}

// The first matching rule wins: a blocked cell shows as blocked even when the learner is also not
// admitted. Summary rows from the server lack the Summary flag and have a negative Kind, so they
// fall through to the editable style.
QString TxpqdmJournalCertForm::CellStyleName(TcxTreeListColumn *Column, TcxTreeListNode *Row) const
{
    const TColumnInfo *info = ColumnInfo(Column);
    if (!info)
        return QString();
    TqdmJournalNodeInfo *row = NodeInfo(Row);
    if (!row)
        return QStringLiteral("EditableStyle");
    if (row->Summary)
        return QStringLiteral("FixedStyle");
    const attestation::TqdmJournalCellInfo *cell = row->GetCell(Column->GetItemIndex());
    if (row->Kind >= 1 && cell) {
        // A period that ends on the lesson day still counts: an end on 10 May blocks a lesson of
        // 11 May but not one of 10 May. An invalid PeriodEnd means no limit.
        if (IsEarlySheetLearner(Column, Row) || (cell->PeriodEnd.isValid() && cell->PeriodEnd < info->LessonDate))
            return QStringLiteral("Blocked");
        if (!cell->Admitted)
            return QStringLiteral("StyleNoAccess");
    }
    return QStringLiteral("EditableStyle");
}

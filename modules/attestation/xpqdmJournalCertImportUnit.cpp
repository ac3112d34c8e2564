// Grade import of the attestation form: a spreadsheet of learners by
// disciplines, each valid grade saved into the latest sheet of its
// discipline as a typed grade is.
#include "xpqdmJournalCertFormUnit.h"

#include "Exception.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "data_exchange/office/xpCertGradesImportFormUnit.h"
#include "office_auto.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSpinBox>
#include <QLineEdit>

#include <memory>

using attestation::TColumnInfo;
using attestation::TqdmJournalNodeInfo;

namespace {

// Each text once; the discipline messages as they come.
void certImportError(QStringList &Errors, const QString &Text)
{
    // A learner missing from the grid comes up again in each discipline column, so without this
    // test the same line would fill the final warning.
    if (!Errors.contains(Text))
        Errors << Text;
}

// Cells are addressed column first, then row, both as the reader counts them. The text starts
// empty, so a cell the reader leaves unfilled comes back as an empty string, which the loops below
// take as the end of headers or names.
QString certImportCell(TTableApplication &Reader, int Col, int Row)
{
    QString text;
    Reader.GetCellText(text, Col, Row);
    return text;
}

} // namespace

// The dialog's two numbers go on unchanged as the first grade row and the first grade column. With
// 4 and 3, grades start at row 4, column 3, learners stand in column 2, control forms in row 3 and
// disciplines in row 2.
void TxpqdmJournalCertForm::XLSImportClick()
{
    if (!Grid->GetFirstNode() || ReadOnly)
        return;
    TxpCertGradesImportForm dialog(this);
    dialog.ShowModal();
    if (dialog.Accepted)
        ImportGrades(dialog.FileName, dialog.SheetName->text(), dialog.SkipRows->value(), dialog.SkipCols->value());
}

// Opens the workbook, settles which sheet is meant and hands it to ImportSheetGrades, then shows
// the count together with the collected problems. A missing spreadsheet application or a file that
// fails twice leaves by exception, an unknown sheet by a warning and a plain return.
void TxpqdmJournalCertForm::ImportGrades(const QString &FileName, const QString &Sheet, int FirstRow, int FirstCol)
{
    try {
        // The row read here is thrown away; what matters is whether the statement raises.
        dataModule().ExecuteSQL(QStringLiteral("SELECT * FROM journal LIMIT 1"), true);
    } catch (const std::exception &) {
        // The session lost its sheet table (a new connection): load again.
        LoadJournal();
    }
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    std::unique_ptr<TTableApplication> reader;
    Grid->BeginUpdate();
    // Runs on every way out, the early return and exceptions included. It is declared after the
    // progress window and the reader, so it is destroyed before them and its references still
    // hold. The application is told to quit before its object goes, and EndUpdate repeats until no
    // nested BeginUpdate is left, since a grid still in update mode would not show the new grades.
    const auto finish = qScopeGuard([this, &progress, &reader] {
        if (reader)
            reader->Quit();
        reader.reset();
        progress->close();
        progress.reset();
        while (Grid->IsUpdating())
            Grid->EndUpdate();
        Grid->update();
    });
    progress->SetTitle(QStringLiteral("Загрузка..."));
    progress->SetDetail(QStringLiteral("Идет загрузка данных"));
    progress->SetMax(4);
    progress->SetPosition(1);
    progress->show();
    // The application is picked by the last extension with its dot: "marks.old.xlsx" asks for
    // ".xlsx".
    reader = AppSelector().CreateApplication(this, u'.' + QFileInfo(FileName).suffix(), TTableApplication::PurposeOpen);
    if (!reader)
        throw Exception(QStringLiteral("Нет установленных табличных приложений"));
    reader->Start();
    progress->SetDetail(QStringLiteral("Открытие файла"));
    bool opened = false;
    // An exception and a false result count alike for the first attempt, so both lead to the
    // second one. An exception from the second attempt is not caught here.
    try {
        opened = reader->Open(FileName);
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened) {
        ShowWarning(QStringLiteral("Повторное открытие файла"));
        // The second failure ends the import with its error.
        if (!reader->Open(FileName))
            throw EInOutError(QStringLiteral("Не удалось открыть файл ") + FileName);
    }
    reader->SelectSheet(1);
    // Sheets count from 1, so 0 stands for not found. An empty name takes the first sheet. A
    // number within range is a position: "2" in a book of three opens the second sheet even if
    // another is titled "2". "7" in that book is out of range and is looked up as a title, which
    // must equal the typed text exactly, case and spaces included.
    int index = 0;
    const QString name = Sheet.trimmed();
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    if (name.isEmpty())
        index = 1;
    else if (isNumber && number >= 1 && number <= reader->SheetCount())
        index = number;
    else
        for (int i = 1; i <= reader->SheetCount() && index == 0; ++i) {
            QString title;
            reader->SheetName(title, i);
            if (title == Sheet)
                index = i;
        }
    if (index == 0) {
        ShowWarning(xp::format(QStringLiteral("Лист %s не найден"), {Sheet}));
        return;
    }
    reader->SelectSheet(index);
    progress->SetPosition(2);
    QStringList errors;
    // The column goes before the row here, the other way round than in ImportGrades. Both are int,
    // so a swap would compile unnoticed.
    const int count = ImportSheetGrades(*reader, errors, progress.get(), FirstCol, FirstRow);
    progress->SetPosition(4);
    // One problem is reported as well as many: a lone closed sheet is no success.
    if (errors.isEmpty())
        ShowInformation(xp::format(QStringLiteral("Загружено %d оценок"), {count}));
    else
        ShowWarning(errors.join(QStringLiteral("\r\n")) + xp::format(QStringLiteral("\r\n%d оценок загружено"), {count}));
}

// Walks the sheet column by column, and down the learners within each column. Problems with a
// discipline, learner or grade go into Errors and the walk continues; the result counts the grades
// passed to SaveGrade.
int TxpqdmJournalCertForm::ImportSheetGrades(TTableApplication &Reader, QStringList &Errors, TxpFindIndicatorForm *Progress,
                                             int FirstCol, int FirstRow)
{
    QStringList valid;
    {
        // The allowed values are lowered by the server, so a grade has to be lowered too before it
        // is looked up.
        const std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(QStringLiteral("select distinct lower(value) as val from schedule_grades_values"));
        for (; !q->Eof(); q->Next())
            valid << q->FieldByName(QStringLiteral("val"))->AsString();
    }
    // The test asks whether the name is a piece of the label, not the reverse: "Средний" ends the
    // learners just as "Средний балл" does. Case counts here, unlike in the header test below.
    const auto nameEnds = [](const QString &Name) {
        return Name.trimmed().isEmpty() || QStringLiteral("Средний балл").contains(Name.trimmed());
    };
    int count = 0;
    for (int k = FirstCol;; ++k) {
        const QString header = certImportCell(Reader, k, FirstRow - 1).trimmed();
        if (header.isEmpty() || header.compare(QStringLiteral("Средний балл"), Qt::CaseInsensitive) == 0
            || header.compare(QStringLiteral("Ср. балл"), Qt::CaseInsensitive) == 0)
            break;
        // With two header rows the upper one names the discipline and the lower one the control
        // form. If the upper cell is empty, or the grades start at row 2 and there is no such row,
        // the single header is the discipline and the empty control form accepts any.
        QString discipline = FirstRow > 2 ? certImportCell(Reader, k, FirstRow - 2).trimmed() : QString();
        QString control = header;
        if (discipline.isEmpty()) {
            discipline = header;
            control.clear();
        }
        // Each refusal below clears the column. That skips both the row loop and the summary for
        // this discipline, while the next one is still tried.
        TcxTreeListColumn *column = FindSheetColumn(discipline, control);
        const TColumnInfo *info = ColumnInfo(column);
        if (!info) {
            Errors.append(QStringLiteral("Дисциплина ") + discipline + QStringLiteral(" не найдена"));
            column = nullptr;
        } else if (info->Closed) {
            Errors.append(QStringLiteral("Дисциплина ") + discipline
                                 + QStringLiteral(". Ведомость закрыта. Редактирование недопустимо."));
            column = nullptr;
        } else if (!info->Editable) {
            Errors.append(QStringLiteral("Дисциплина ") + discipline
                                 + QStringLiteral(". Нет прав на редактирование ведомости, оценки не загружены."));
            column = nullptr;
        } else if (LessonDateBlocked(info)) {
            Errors.append(QStringLiteral("Дисциплина ") + discipline
                                 + QStringLiteral(". Изменение оценки на дату занятия заблокировано, оценки не загружены."));
            column = nullptr;
        }
        for (int r = FirstRow; column; ++r) {
            const QString learner = certImportCell(Reader, FirstCol - 1, r).trimmed();
            if (nameEnds(learner))
                break;
            TcxTreeListNode *row = FindLearnerRowByName(learner);
            TqdmJournalNodeInfo *data = NodeInfo(row);
            if (!data) {
                certImportError(Errors, learner + QStringLiteral(" не найден"));
                continue;
            }
            // A summary row can be found by its caption, but it holds no learner's grade.
            if (data->Summary)
                continue;
            // Cells are indexed by grid column, so their number is matched to the grid before this
            // column's index is used.
            data->SetCellCount(Grid->GetColumnCount());
            if (!data->GetCell(column->GetItemIndex())->Admitted) {
                certImportError(Errors, xp::format(QStringLiteral("%s не имеет допуска к %s"), {learner, discipline}));
                continue;
            }
            // Of several grades in one cell the last counts: "2/4" gives "4", a plain "5" stays
            // "5", and "3/" gives nothing and is skipped.
            const QString grade = certImportCell(Reader, k, r).split(u'/').last().trimmed();
            // A blank cell leaves the grade already in the grid as it is.
            if (grade.isEmpty())
                continue;
            if (!valid.contains(grade.toLower())) {
                certImportError(Errors, QStringLiteral("Оценка \"") + grade + QStringLiteral("\" не найдена в справочнике \"Варианты оценок\"."));
                continue;
            }
            // The main sheet is not an early-sheet learner's.
            if (IsEarlySheetLearner(column, row)) {
                certImportError(Errors, learner + QStringLiteral(" сдает ") + discipline
                           + QStringLiteral(" по досрочной ведомости, оценка основной ведомости не загружена."));
                continue;
            }
            // Stored in the scale's spelling, as a typed grade is.
            QVariant value = grade;
            QString unused;
            bool refused = false;
            ValidateGradeValue(value, unused, refused);
            // The grade has already matched the reference list, so after a refusal the text read
            // from the sheet is kept instead of the value handed back.
            const QString stored = refused ? grade : value.toString();
            row->setValue(column->GetItemIndex(), stored);
            SaveGrade(column, stored, QString::number(data->Mid), QString());
            UpdateLearnerAverage(row);
            ++count;
        }
        // Done once after all rows of the discipline rather than after each grade.
        if (column)
            UpdateColumnSummary(column);
    }
    if (Progress)
        Progress->SetPosition(3);
    return count;
}

// Tries the grid's own text first and asks the database about other spellings if that fails. The
// direct match may return a summary row, so the caller has to test for it.
TcxTreeListNode *TxpqdmJournalCertForm::FindLearnerRowByName(const QString &Name)
{
    const int student = Grid->ColumnByName(QStringLiteral("StudentColumn"))->GetItemIndex();
    // The leading 0 keeps the IN list valid when the grid has no learners.
    QStringList mids{QStringLiteral("0")};
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        if (n->getValue(student).toString() == Name)
            return n;
        const TqdmJournalNodeInfo *data = NodeInfo(n);
        if (data && !data->Summary && data->Mid > 0)
            mids << QString::number(data->Mid);
    }
    QString mid;
    // Four name formats are tried, each exactly and then regardless of case, and the lowest mode
    // wins: an exact match in format 0 beats everything else. The search is limited to learners in
    // this grid, so a namesake elsewhere is not picked up.
    dataModule().GetStringFromSQL(
        mid, xp::format(QStringLiteral(
                            "select mid from ( \r\nselect 0 as mode,p.mid from people p where p.mid in (%0:s) and "
                            "xp_format_fio(p.lastname,p.firstname,p.patronymic,0)=%1:s \r\nunion select 1 as mode,p.mid from "
                            "people p where p.mid in (%0:s) and upper(xp_format_fio(p.lastname,p.firstname,p.patronymic,0))=upper("
                            "%1:s) \r\nunion select 2 as mode,p.mid from people p where p.mid in (%0:s) and "
                            "xp_format_fio(p.lastname,p.firstname,p.patronymic,1)=%1:s \r\nunion select 3 as mode,p.mid from "
                            "people p where p.mid in (%0:s) and upper(xp_format_fio(p.lastname,p.firstname,p.patronymic,1))=upper("
                            "%1:s) \r\nunion select 4 as mode,p.mid from people p where p.mid in (%0:s) and "
                            "xp_format_fio(p.lastname,p.firstname,p.patronymic,5)=%1:s \r\nunion select 5 as mode,p.mid from "
                            "people p where p.mid in (%0:s) and upper(xp_format_fio(p.lastname,p.firstname,p.patronymic,5))=upper("
                            "%1:s) \r\nunion select 6 as mode,p.mid from people p where p.mid in (%0:s) and "
                            "xp_format_fio(p.lastname,p.firstname,p.patronymic,2)=%1:s \r\nunion select 7 as mode,p.mid from "
                            "people p where p.mid in (%0:s) and upper(xp_format_fio(p.lastname,p.firstname,p.patronymic,2))=upper("
                            "%1:s) \r\n) t order by mode limit 1 "),
                        {xp::SafeKeyList(mids.join(u',')), SqlStringLiteral(Name)}));
    // No match leaves the text empty, which converts to 0.
    if (mid.toInt() == 0)
        return nullptr;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const TqdmJournalNodeInfo *data = NodeInfo(n);
        if (data && !data->Summary && data->Mid == mid.toInt())
            return n;
    }
    return nullptr;
}

// A discipline's sheets are the columns of one band, and the last column is the one returned.
// Captions are compared first; then the database resolves the discipline and the control form to
// keys.
TcxTreeListColumn *TxpqdmJournalCertForm::FindSheetColumn(const QString &Discipline, const QString &Control)
{
    QStringList cids{QStringLiteral("0")};
    for (int b = 3; b < Grid->Bands().Count(); ++b) {
        TcxTreeListBand *band = Grid->Bands().GetItem(b);
        if (band->GetColumnCount() == 0)
            continue;
        TcxTreeListColumn *last = band->getColumn(band->GetColumnCount() - 1);
        if (band->Caption()->Text() == Discipline && (last->Caption()->Text() == Control || Control.isEmpty()))
            return last;
        if (const TColumnInfo *info = ColumnInfo(last))
            cids << QString::number(info->Cid);
    }
    QString cid;
    // The discipline may be written as the course title, the meta course name or the course alias,
    // in that order of preference, each exactly and then regardless of case. Candidates are the
    // courses collected from the bands above.
    dataModule().GetStringFromSQL(
        cid, xp::format(QStringLiteral(
                            "select t.cid from ( \r\nselect 0 as mode, c.cid from courses c where c.cid in (%0:s) and "
                            "c.title=%1:s \r\nunion select 1 as mode, c.cid from courses c where c.cid in (%0:s) and "
                            "upper(c.title)=upper(%1:s) \r\nunion select 2 as mode, c.cid from courses c join meta_course m on "
                            "m.id=c.meta_course where c.cid in (%0:s) and m.name=%1:s \r\nunion select 3 as mode, c.cid from "
                            "courses c join meta_course m on m.id=c.meta_course where c.cid in (%0:s) and "
                            "upper(m.name)=upper(%1:s) \r\nunion select 4 as mode, c.cid from courses c where c.cid in (%0:s) "
                            "and c.alias=%1:s \r\nunion select 5 as mode, c.cid from courses c where c.cid in (%0:s) and "
                            "upper(c.alias)=upper(%1:s) \r\n) t order by mode limit 1 "),
                        {xp::SafeKeyList(cids.join(u',')), SqlStringLiteral(Discipline)}));
    if (cid.toInt() == 0)
        return nullptr;
    // 0 means that any control form will do. A form that is given but unknown ends the search
    // rather than widening it.
    qint32 kind = 0;
    if (!Control.isEmpty()) {
        // The first word alone is looked up: "Экзамен устный" is searched as "Экзамен".
        const QString word = Control.section(u' ', 0, 0);
        QString type;
        dataModule().GetStringFromSQL(
            type, xp::format(QStringLiteral("select t.typeid from ( \r\nselect 0 as mode, typeid from eventtools where "
                                            "typename=%0:s \r\nunion select 1 as mode, typeid from eventtools where "
                                            "upper(typename)=upper(%0:s) \r\nunion select 2 as mode, typeid from eventtools "
                                            "where alias=%0:s \r\nunion select 3 as mode, typeid from eventtools where "
                                            "upper(alias)=upper(%0:s) \r\n) t order by t.mode limit 1"),
                             {SqlStringLiteral(word)}));
        kind = type.toInt();
        if (kind == 0)
            return nullptr;
    }
    // The leftmost band whose last sheet has this course, and this form if one is given, is taken.
    for (int b = 3; b < Grid->Bands().Count(); ++b) {
        TcxTreeListBand *band = Grid->Bands().GetItem(b);
        if (band->GetColumnCount() == 0)
            continue;
        TcxTreeListColumn *last = band->getColumn(band->GetColumnCount() - 1);
        const TColumnInfo *info = ColumnInfo(last);
        if (info && info->Cid == cid.toInt() && (kind == 0 || info->TypeId == kind))
            return last;
    }
    return nullptr;
}

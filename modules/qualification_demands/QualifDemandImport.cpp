// The spreadsheet imports of the two discipline tabs: cycles ("C"), groups
// ("G") and disciplines with their hours or labour, found or created in the
// reference tables and added to the tab's working table.
#include "xpQualifDemandEditFormUnit.h"

#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"
#include "TZexApplication.h"
#include "educational_standards/xpFGOS_WPOImport.h"
#include "office_auto.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

// Reads the cell (column, row) of the first worksheet as text.
using TImportCell = std::function<QString(int Col, int Row)>;

qint32 importNextKey(const QString &Table)
{
    QVariant v;
    dataModule().GetValueFromSQL(
        v, QStringLiteral("select min(q_discipline_id) from %1 where q_discipline_id < 0").arg(Table));
    return (xp::varIsEmptyOrNull(v) ? 0 : v.toInt()) - 1;
}

// A number in the program's notation (a full stop read too); false when the
// text is none.
bool importNumber(const QString &Text, double &Value)
{
    QString t = Text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar sep = xp::formatSettings().decimalSeparator;
    t.replace(u'.', sep).replace(u',', sep);
    return xp::tryStrToFloat(t, Value);
}

} // namespace

void TxpQualifDemandEditForm::runDisciplineImport(bool Fgos, const std::function<QString(int, int)> &Cell)
{
    const QString table = Fgos ? QStringLiteral("tmp_q_dd3") : QStringLiteral("tmp_q_dd2");
    TxpDataModule &dm = dataModule();
    CreateImportErrorTable();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->SetTitle(QStringLiteral("Загрузка..."));
    progress->SetDetail(QStringLiteral("Идет загрузка данных"));
    progress->SetMax(500);
    progress->SetPosition(1);
    progress->show();
    QCoreApplication::processEvents();
    qint32 cycle = 0, group = 0;
    for (int row = 1; row < 1000; ++row) {
        const QString kindCell = Cell(3, row);
        if (kindCell.isEmpty())
            break;
        QString index = Cell(1, row);
        index.remove(u' ');
        const QString name = Cell(2, row);
        const QString kind = kindCell.trimmed();
        const QString code = Fgos ? Cell(4, row).trimmed() : QString();
        const QString data = QStringList{index, name, kind}.join(QStringLiteral(", "));
        double labour = 0;
        bool isInt = false;
        const int hours = kind.toInt(&isInt);
        const bool isDiscipline = Fgos ? importNumber(kind, labour) : isInt;
        if (kind.compare(u"C", Qt::CaseInsensitive) == 0) {
            group = 0;
            cycle = FindOrCreateDisciplineCycle(index, name);
        } else if (kind.compare(u"G", Qt::CaseInsensitive) == 0) {
            if (cycle > 0)
                group = FindOrCreateDisciplineGroup(index, name, cycle);
            else
                AddImportError(data, QStringLiteral("Для группы дисциплин не задан цикл"));
        } else if (isDiscipline) {
            if (group < 1)
                AddImportError(data, QStringLiteral("Для дисциплины не задана группа"));
            const qint32 course = FindOrCreateCourse(index, name, group);
            if (course < 1) {
                AddImportError(data, QStringLiteral("Не удалось определить дисциплину"));
            } else {
                qint32 competence = 0;
                bool ok = true;
                if (Fgos) {
                    competence = FindOrCreateCompetenceCode(code, course);
                    if (competence < 1) {
                        AddImportError(QStringList{index, name, kind, code}.join(QStringLiteral(", ")),
                                       QStringLiteral("Не удалось определить код компетенции"));
                        ok = false;
                    }
                }
                if (ok) {
                    QVariant present;
                    dm.GetValueFromSQL(present, QStringLiteral("select count(*) f from ") + table
                                                    + QStringLiteral(" where cid = ") + QString::number(course));
                    if (present.toInt() > 0) {
                        AddImportError(data, QStringLiteral("Дисциплина уже присутствует в списке"));
                    } else if (Fgos) {
                        dm.ExecuteSQL(xp::format(QStringLiteral("insert into tmp_q_dd3(q_discipline_id, cid, "
                                                                "compet_code_id, labour_intensity) values (%d, %d, %d, "
                                                                "%s)"),
                                                 {importNextKey(table), course, competence, FloatToSqlStr(labour)}));
                    } else {
                        dm.ExecuteSQL(xp::format(QStringLiteral("insert into tmp_q_dd2(q_discipline_id, cid, "
                                                                "hours_total) values (%d, %d, %d)"),
                                                 {importNextKey(table), course, hours}));
                    }
                }
            }
        }
        if (row < 499)
            progress->MoveBy(1);
    }
    progress.reset();
    ShowImportErrors();
    if (Fgos)
        ReloadDisciplines3();
    else
        LoadDisciplines2();
}

void TxpQualifDemandEditForm::ImportExcel2Click()
{
    QString filter;
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeOpen);
    if (filter.isEmpty())
        ShowWarning(QStringLiteral("Нет установленных табличных приложений"));
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(filter));
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    std::unique_ptr<TTableApplication> book;
    auto release = [&book] {
        if (book)
            book->Quit();
        book.reset();
        DropImportErrorTable();
    };
    try {
        book = AppSelector().CreateApplication(this, QLatin1Char('.') + QFileInfo(file).suffix(),
                                               TTableApplication::PurposeOpen);
        if (!book)
            throw Exception(QStringLiteral("Нет установленных табличных приложений"));
        book->Start();
        if (!book->Open(file))
            throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(file));
        book->SelectSheet(1);
        TTableApplication *b = book.get();
        runDisciplineImport(false, [b](int Col, int Row) {
            QString t;
            b->GetCellText(t, Col, Row);
            return t;
        });
    } catch (...) {
        release();
        throw;
    }
    release();
}

void TxpQualifDemandEditForm::ImportExcel3Click()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Excel files (*.xls *.xlsx)")});
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    // The workbook is read by the tree's own readers; numbers come in the
    // program's notation.
    auto book = std::make_unique<TZexApplication>(this);
    auto release = [&book] {
        book->Quit();
        DropImportErrorTable();
    };
    try {
        book->Start();
        if (!book->Open(file))
            throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(file));
        book->SelectSheet(1);
        TZexApplication *b = book.get();
        runDisciplineImport(true, [b](int Col, int Row) {
            QVariant v;
            b->GetCellValue(v, Col, Row);
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Int ||
                v.typeId() == QMetaType::LongLong)
                return QString::number(v.toDouble(), 'g', 15).replace(u'.', xp::formatSettings().decimalSeparator);
            QString t;
            b->GetCellText(t, Col, Row);
            return t;
        });
    } catch (...) {
        release();
        throw;
    }
    release();
}

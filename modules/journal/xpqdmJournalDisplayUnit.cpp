// How the class journal's three grids look and behave: styles, cell and
// header colours, hints, focus and marking, font size, the button bar, and
// the two outputs (print preview and spreadsheet export).

#include "xpqdmJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "GradeList.h"
#include "JournalDisplay.h"
#include "ProgramMessages.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QRadioButton>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QList>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace jd = journal_display;

namespace {

void displayCornerMark(QPainter &canvas, const QRect &r)
{
    // Pen and brush as the canvas has them: the text colour fills the mark.
    const QColor ink = canvas.pen().color();
    canvas.save();
    canvas.setBrush(ink);
    const QPolygon mark({QPoint(r.right() - 3, r.top()), QPoint(r.right(), r.top() + 3), QPoint(r.right(), r.top())});
    canvas.drawPolygon(mark);
    canvas.restore();
}

void displaySetFontSize(QPainter &canvas, int size)
{
    if (size <= 0)
        return;
    QFont f = canvas.font();
    f.setPointSize(size);
    canvas.setFont(f);
}

void displayStyleToSize(TcxStyle *style, int size)
{
    if (!style || size <= 0)
        return;
    QFont f = style->Font();
    f.setPointSize(size);
    style->setFont(f);
}

void displayStylesToSize(QObject *repository, int size)
{
    auto *repo = qobject_cast<TcxStyleRepository *>(repository);
    if (!repo)
        return;
    for (int i = 0; i < repo->Styles().Count(); ++i) {
        TcxStyle *s = repo->Styles().GetItem(i);
        displayStyleToSize(s, size);
        s->Recombine();
    }
}

// The hint of a band of the grade grid; "" for a band without one.
QString displayBandHint(const QList<std::pair<TcxTreeListBand *, QString>> &hints, const TcxTreeListBand *band)
{
    QString text;
    for (const auto &[b, hint] : hints)
        if (b == band)
            text = hint;
    return text;
}

// The key of a marked grade cell: the learner's key, "z", the column's name.
QString displayMarkKey(qint64 learner, const TcxTreeListColumn *column)
{
    return QString::number(learner) + u'z' + column->Name();
}

} // namespace

// --- styles and font size ----------------------------------------------------------------

void TxpqdmJournalForm::cxStyleRepository1Loaded()
{
    const TcxStyleCollection &styles = cxStyleRepository1->Styles();
    FHomeworkStyle = styles.FindByName(QStringLiteral("cxDZStyle"));
    FBandStyle = styles.FindByName(QStringLiteral("BandStyle"));
    FVR1Style = styles.FindByName(QStringLiteral("VR1"));
    FVR2Style = styles.FindByName(QStringLiteral("VR2"));
    FGrayStyle = styles.FindByName(QStringLiteral("GrayStyle"));
    FFocusedCellStyle = styles.FindByName(QStringLiteral("FocusedCell"));
    FClosedStyle = styles.FindByName(QStringLiteral("StyleClosed"));
}

void TxpqdmJournalForm::cbFontChangecxComboBoxPropertiesChange()
{
    ApplyFontSize(cbFontChange->currentText().toInt());
    LayoutButtonBar(Panel2);
}

void TxpqdmJournalForm::resizeEvent(QResizeEvent *e)
{
    TxpForm::resizeEvent(e);
    Guard(QStringLiteral("FormResize"), [this] { FormResize(); });
}

void TxpqdmJournalForm::FormResize()
{
    LayoutButtonBar(Panel2);
    LimitGradePanel();
}

void TxpqdmJournalForm::LimitGradePanel()
{
    // The grades take at most half the form; the lesson facts the rest.
    if (pnlGrid)
        pnlGrid->setMaximumWidth(width() / 2);
}

void TxpqdmJournalForm::ApplyFontSize(int Size)
{
    if (Size <= 0)
        return;
    for (QWidget *w : findChildren<QWidget *>()) {
        QFont f = w->font();
        f.setPointSize(w->parentWidget() == Panel3 ? 10 : Size);
        w->setFont(f);
    }
    displayStylesToSize(cxStyleRepository1, Size);
    displayStylesToSize(cxGrayHeaderStyleRep, Size);
    if (auto *gray = qobject_cast<TcxStyleRepository *>(cxGrayHeaderStyleRep)) {
        Grid->setStyleRepository(gray);
        Grid->ApplyStyles();
    }
    Grid->setStyleRepository(cxStyleRepository1);
    Grid->ApplyStyles();
    Grid->FullRefresh();
    Monitor_xpTreeList->FullRefresh();
    cxGridRightPart->FullRefresh();
    BestFitColumns(Grid);
    BestFitColumns(cxGridRightPart);
    Grid->update();
    Monitor_xpTreeList->update();
    cxGridRightPart->update();
    update();
}

void TxpqdmJournalForm::BestFitColumns(TcxCustomTreeList *Target)
{
    if (!Target)
        return;
    Target->BeginUpdate();
    {
        QFont bold = Target->font();
        bold.setBold(true);
        const QFontMetrics captions(bold);
        const QFontMetrics values(Target->font());
        const int count = Target->GetColumnCount();
        for (int i = 0; i < count; ++i) {
            TcxTreeListColumn *c = Target->Columns().GetColumn(i);
            int width = captions.horizontalAdvance(c->Caption()->Text()) + 8;
            for (TcxTreeListNode *n = Target->GetFirstNode(); n; n = n->GetNext())
                width = std::max(width, values.horizontalAdvance(n->GetDisplayText(c)) + 8);
            if (i == count - 1)
                width += 8;
            c->setWidth(width);
        }
    }
    Target->EndUpdate();
    Target->ApplyBands(0);
}

// --- the button bar ------------------------------------------------------------------------

void TxpqdmJournalForm::LayoutButtonBar(QWidget *Panel)
{
    if (!Panel)
        return;
    QList<TAdvGlowButton *> buttons;
    TAdvGlowButton *close = nullptr;
    for (QObject *child : Panel->children()) {
        auto *b = qobject_cast<TAdvGlowButton *>(child);
        if (!b)
            continue;
        if (b->objectName() == QStringLiteral("CloseButton"))
            close = b;
        else
            buttons << b;
    }
    const int n = int(buttons.size());
    if (n == 0)
        return;
    // The buttons are placed by hand from here on.
    if (QLayout *l = Panel->layout())
        l->setEnabled(false);
    const int client = Panel->contentsRect().width();
    const int available = close ? client - close->width() - 12 : client - 8;
    const int w = jd::ButtonBarButtonWidth(n, available);
    const int t = std::max(w - 16, 10);
    int h = 0;
    for (TAdvGlowButton *b : buttons) {
        const jd::TWrappedCaption wrapped = jd::WrapCaption(jd::NormalizeCaption(b->Caption()), QFontMetrics(b->font()), t, 4);
        b->setCaption(wrapped.Text);
        h = std::max(h, wrapped.Height);
    }
    int left = 4;
    for (TAdvGlowButton *b : buttons) {
        b->setGeometry(left, 4, w, h);
        left += w + 4;
    }
    if (close) {
        if (close->height() < h)
            close->resize(close->width(), h);
        close->move(client - close->width() - 4, 4);
    }
    Panel->setFixedHeight(4 + h + 4);
}

// --- content styles and painting -------------------------------------------------------------

void TxpqdmJournalForm::GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (TqdmJournalNodeInfo *info = NodeInfo(Node); info && info->Key < 0 && FGrayStyle)
        Style = FGrayStyle;
    displayStyleToSize(Style, cbFontChange->currentText().toInt());
}

void TxpqdmJournalForm::cxGridRightPartcxTreeListStylesGetContentStyle(TcxTreeListColumn *, TcxTreeListNode *,
                                                                       TcxStyle *&Style)
{
    displayStyleToSize(Style, cbFontChange->currentText().toInt());
}

void TxpqdmJournalForm::CanvasFontCustomDraw(QPainter &Canvas)
{
    displaySetFontSize(Canvas, Grid->font().pointSize());
}

void TxpqdmJournalForm::GridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    CanvasFontCustomDraw(Canvas);
    if (!ViewInfo || !ViewInfo->Column)
        return;
    TcxTreeListColumn *column = ViewInfo->Column;
    TcxTreeListNode *node = ViewInfo->Node;
    TqdmJournalNodeInfo *row = NodeInfo(node);
    jd::TGradeCellFacts f;
    f.HasNode = row != nullptr;
    f.Band = ViewInfo->Band ? ViewInfo->Band->Index() : 0;
    f.AvgColumn = column == AVGColumn;
    f.GridColor = jd::GridContentColor(Grid, false);
    f.GridFontColor = jd::GridContentColor(Grid, true);
    if (row) {
        f.FocusedRow = node == Grid->GetFocusedNode();
        f.ServiceRow = row->Key < 0;
        f.HasTransferCause = !row->TransferCause.trimmed().isEmpty();
        f.CardMode = PECButton->Down();
        f.RegisteredCard = !row->RegisteredCard.isEmpty();
        f.FocusedColumn = column == Grid->GetFocusedColumn();
        const TqdmJournalCellInfo *cell = GetCellInfo(node, column->GetItemIndex());
        if (cell) {
            f.Comment = cell->Comment;
            f.HolidayNoCarry = cell->HolidayNoCarry;
            f.HolidayWithCarry = cell->HolidayWithCarry;
            f.ChangeComment = cell->ChangeComment;
            f.Out = cell->Out;
            f.Activity = cell->Activity;
            f.Editable = cell->Editable;
        }
        if (f.Band == 1)
            f.TotalsEditable = CanEditTotalsCell(column, node);
        if (const TColumnInfo *info = GetColumnInfo(column); info && f.Band >= 2) {
            f.LessonColumn = true;
            f.Marked = FMarkedCells.contains(displayMarkKey(row->Key, column));
            f.ControlColumn = info->IsControlColumn;
            f.PositiveGrade = FGradeList && FGradeList->IsPositiveGrade(node->getValue(column->GetItemIndex()).toString().trimmed());
            f.BandHint = displayBandHint(FBandHints, ViewInfo->Band);
        }
    }
    const jd::TCanvasColors colors = jd::GradeCellColors(f);
    jd::ApplyCanvasColors(Canvas, colors);
    if (colors.CornerMark)
        ViewInfo->AfterDraw = [](QPainter &canvas, const QRect &rect) { displayCornerMark(canvas, rect); };
}

void TxpqdmJournalForm::GridCustomDrawHeaderCell(QPainter &Canvas, TcxTreeListHeaderCellViewInfo *ViewInfo, bool &)
{
    CanvasFontCustomDraw(Canvas);
    if (!ViewInfo || !ViewInfo->Column)
        return;
    const TColumnInfo *info = GetColumnInfo(ViewInfo->Column);
    const bool closed = info && info->Kind == 666 && jd::LessonClosed(info->LessonDate, FPeriodEnd);
    jd::ApplyCanvasColors(Canvas, jd::GradeHeaderColors(closed, ViewInfo->Column == Grid->GetFocusedColumn(),
                                               jd::GridContentColor(Grid, true)));
}

void TxpqdmJournalForm::cxGridRightPartCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    CanvasFontCustomDraw(Canvas);
    if (!ViewInfo)
        return;
    const TqdmRigtPartJournalNodeInfo *info = RightPartInfo(ViewInfo->Node);
    if (!info)
        return;
    const bool focusedRow = ViewInfo->Node == cxGridRightPart->GetFocusedNode();
    const bool focusedCell = focusedRow && ViewInfo->Column == cxGridRightPart->GetFocusedColumn();
    jd::ApplyCanvasColors(Canvas, jd::RightPartColors(focusedRow, focusedCell, !info->HolidayName.isEmpty(), info->Editable));
}

// --- hints -----------------------------------------------------------------------------------

void TxpqdmJournalForm::GridGetCellHint(int ACol, int ARow, QString &HintStr)
{
    HintStr.clear();
    if (ACol <= 0)
        return;
    const int headerRow = Grid->FixedRows() - 1;
    if (ARow < headerRow) {
        if (TcxTreeListBand *band = Grid->BandByPos(ACol, ARow))
            HintStr = displayBandHint(FBandHints, band);
    } else if (ARow == headerRow) {
        if (const TColumnInfo *info = GetColumnInfo(Grid->GetColumnByCol(ACol)))
            HintStr = info->Homework;
    } else {
        TcxTreeListColumn *column = Grid->GetColumnByCol(ACol);
        TcxTreeListNode *node = Grid->GetNodeByRow(ARow);
        const TColumnInfo *info = GetColumnInfo(column);
        if (info && info->IsControlColumn) {
            HintStr = jd::DataCellHint(true, QString());
        } else if (column) {
            const TqdmJournalCellInfo *cell = GetCellInfo(node, column->GetItemIndex());
            HintStr = jd::DataCellHint(false, cell ? cell->Comment : QString());
        }
    }
    if (Grid->EditorVisible() && Grid->Editor())
        Grid->Editor()->setToolTip(HintStr);
}

// --- focus and marking -------------------------------------------------------------------------

void TxpqdmJournalForm::GridCanSelectNode(TcxTreeListNode *Node, bool &Allow)
{
    const TqdmJournalNodeInfo *info = NodeInfo(Node);
    Allow = info && info->Key > 0;
}

void TxpqdmJournalForm::GridCanSelectColumn(TcxTreeListColumn *Column, bool &Allow)
{
    Allow = Column != AVGColumn;
}

void TxpqdmJournalForm::GridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    int arrow = 0;
    if (Key == Qt::Key_Tab && mods == Qt::NoModifier)
        arrow = Qt::Key_Right;
    else if ((Key == Qt::Key_Tab || Key == Qt::Key_Backtab) && mods == Qt::ShiftModifier)
        arrow = Qt::Key_Left;
    if (!arrow)
        return;
    Key = 0;
    // Through the grid's own key handling, at once.
    QKeyEvent press(QEvent::KeyPress, arrow, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, arrow, Qt::NoModifier);
    QApplication::sendEvent(Grid, &press);
    QApplication::sendEvent(Grid, &release);
}

void TxpqdmJournalForm::cxGridRightPartKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab)
        Key = 0;
}

bool TxpqdmJournalForm::TakeBackRejectedFocus()
{
    if (FRejectState == 255 || !FRejectedNode || !FRejectedColumn)
        return false;
    TcxTreeListNode *node = FRejectedNode;
    TcxTreeListColumn *column = FRejectedColumn;
    FRejectState = 255;
    FRejectedNode = nullptr;
    FRejectedColumn = nullptr;
    // The journal moves the focus itself: its own focus handlers stay out.
    auto onColumn = Grid->OnFocusedColumnChanged();
    auto onNode = Grid->OnFocusedNodeChanged();
    Grid->setOnFocusedColumnChanged(nullptr);
    Grid->setOnFocusedNodeChanged(nullptr);
    const auto attach = qScopeGuard([&] {
        Grid->setOnFocusedColumnChanged(onColumn);
        Grid->setOnFocusedNodeChanged(onNode);
    });
    Grid->SetFocusedNode(node);
    Grid->SetFocusedColumn(column);
    return true;
}

void TxpqdmJournalForm::GridFocusedColumnChanged(TcxTreeListColumn *, TcxTreeListColumn *Column)
{
    if (TakeBackRejectedFocus())
        return;
    const TColumnInfo *info = GetColumnInfo(Column);
    if (Column && Column->Band() && Column->Band()->Index() > 1 && info) {
        for (TcxTreeListNode *n = cxGridRightPart->GetFirstNode(); n; n = n->GetNext()) {
            const TqdmRigtPartJournalNodeInfo *r = RightPartInfo(n);
            if (r && r->Sheid == info->Sheid && r->WeekId == info->Instance) {
                cxGridRightPart->SetFocusedNode(n);
                break;
            }
        }
    }
    SetCardMode(false);
}

void TxpqdmJournalForm::GridFocusedNodeChanged(TcxTreeListNode *, TcxTreeListNode *)
{
    TakeBackRejectedFocus();
}

void TxpqdmJournalForm::GridClick()
{
}

void TxpqdmJournalForm::GridMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button == Qt::LeftButton)
        FLeftButtonDown = false;
    if (Button != Qt::RightButton || ReadOnly || FLockedByOthers)
        return;
    TcxTreeListColumn *focused = Grid->GetFocusedColumn();
    if (!focused || focused == NumColumn || focused == StudentColumn || focused == AVGColumn || IsTotalsColumn(focused))
        return;
    TcxTreeListNode *node = Grid->GetNodeAt(X, Y);
    TcxTreeListColumn *column = Grid->GetColumnAt(X, Y);
    const TqdmJournalNodeInfo *row = NodeInfo(node);
    if (!row || row->Key <= 0 || !column)
        return;
    const TColumnInfo *info = GetColumnInfo(column);
    if (info && info->IsControlColumn) {
        FMarkedCells.clear();
    } else if (info && (Shift & Qt::ControlModifier)) {
        const TqdmJournalCellInfo *cell = GetCellInfo(node, column->GetItemIndex());
        if (cell && cell->Editable) {
            const QString key = displayMarkKey(row->Key, column);
            if (FMarkedCells.contains(key))
                FMarkedCells.removeAll(key);
            else
                FMarkedCells.append(key);
        }
    }
    Grid->update();
    Grid->viewport()->update();
}

// --- print preview ---------------------------------------------------------------------------

QString TxpqdmJournalForm::PrintFillSQL(const QString &TermKeyText, bool DateMode, const QString &DateLiteral,
                                        const QString &CourseKeyText, const QString &GroupKeyText, bool Practice,
                                        const QString &ControlMode)
{
    QString sql = QStringLiteral(" CALL qdm_fill_journal_u46 (") + TermKeyText;
    sql += DateMode ? u',' + DateLiteral + u',' : QStringLiteral(",null,");
    sql += CourseKeyText + u',' + GroupKeyText;
    sql += Practice ? QStringLiteral(", 0); ") : QStringLiteral(", ") + ControlMode + QStringLiteral("); ");
    return sql;
}

QString TxpqdmJournalForm::ReportTableSQL(bool Practice)
{
    if (Practice)
        // One row per learner and task; a control task adds its grade and the
        // teacher's signature. Ordinary grades only: a control lesson also
        // has its control-grade row in journal.
        return QStringLiteral(
            "CREATE TEMPORARY TABLE ReportTable AS "
            "SELECT j.mid, j.student, sm.module_id, j.otitle, coalesce(sm.iscontrol, 0) AS is_control, "
            "CASE WHEN coalesce(sm.iscontrol, 0) <> 0 THEN 'Дата сдачи' ELSE 'Дата выполнения' END::text AS title, "
            "j.LessonFullDate, j.LessonDate::text AS value, j.grade::text AS grade, 0 AS control_order, j.TeacherMid, "
            "j.is_male "
            "FROM journal j "
            "JOIN eventtools e ON e.typeid = j.LessonTypeID AND e.processtypeid = 5 "
            "LEFT JOIN qdm_schedule_modules sm ON sm.sheid = j.sheid AND sm.week_id = j.instance "
            "WHERE j.sheid > 0 AND j.GradeType = 0 AND j.mid NOT IN (99999, 999999, 9999999); "
            "INSERT INTO ReportTable SELECT mid, student, module_id, otitle, is_control, 'Оценка', LessonFullDate, "
            "grade, grade, 1, TeacherMid, is_male FROM ReportTable WHERE is_control <> 0 AND control_order = 0; "
            "INSERT INTO ReportTable SELECT mid, student, module_id, otitle, is_control, 'Подпись преподавателя', "
            "LessonFullDate, '', grade, 2, TeacherMid, is_male FROM ReportTable WHERE is_control <> 0 AND control_order = 0;");
    return QStringLiteral(
        "CREATE TEMPORARY TABLE ReportTable AS "
        "SELECT j.mid, j.LessonUnixDate, j.LessonID, j.LessonDate, j.Student, j.is_male, string_agg(j.Grade, '') AS Grade "
        "FROM journal j WHERE (j.instance = 0 OR j.LessonID NOT IN (5, 7, 8, 9)) "
        "AND j.mid NOT IN (99999, 999999, 9999999) "
        "GROUP BY j.mid, j.LessonUnixDate, j.LessonID, j.LessonDate, j.Student, j.is_male "
        "UNION ALL "
        "SELECT j.mid, j.LessonUnixDate, j.LessonID, j.LessonDate, j.Student, j.is_male, j.Grade::text "
        "FROM journal j WHERE j.instance = 0 AND j.mid IN (99999, 999999, 9999999) "
        "UNION ALL "
        "SELECT 99999, j.LessonUnixDate, j.LessonID, j.LessonDate, 'Ср. балл', 0, "
        "ROUND(xp_avg_grade(string_agg(j.Grade, ''))::NUMERIC(10,5), 2)::text "
        "FROM journal j WHERE j.sheid > 0 AND j.LessonID NOT IN (5, 7, 8, 9) "
        "AND j.mid NOT IN (99999, 999999, 9999999) AND trim(j.Grade) <> '' "
        "GROUP BY j.LessonUnixDate, j.LessonID, j.LessonDate "
        "UNION ALL "
        "SELECT 999999, j.LessonUnixDate, j.LessonID, j.LessonDate, 'Кол-во оценок', 0, "
        "sum(CASE WHEN j.Grade ~ '^[0-9]+$' THEN j.Grade::integer ELSE 0 END)::text "
        "FROM journal j WHERE j.sheid > 0 AND j.mid = 999999 GROUP BY j.LessonUnixDate, j.LessonID, j.LessonDate "
        "UNION ALL "
        "SELECT 9999999, j.LessonUnixDate, j.LessonID, j.LessonDate, 'Кол-во отсутствующих', 0, "
        "sum(CASE WHEN j.Grade ~ '^[0-9]+$' THEN j.Grade::integer ELSE 0 END)::text "
        "FROM journal j WHERE j.sheid > 0 AND j.mid = 9999999 GROUP BY j.LessonUnixDate, j.LessonID, j.LessonDate;");
}

void TxpqdmJournalForm::PrintButtonClick()
{
    if (FCourseKeyText.isEmpty() || FGroupKeyText.isEmpty() || FTermKeyText.isEmpty()) {
        program_messages::Information(QStringLiteral("Параметры отчёта не соответствуют текущим фильтрам.")
                        + QStringLiteral("\r\n") + QStringLiteral("Нажмите «Обновить», чтобы перезагрузить данные."));
        return;
    }
    TxpMemParamManager variables;
    TxpMemParamManager parameters;
    TxpUserInfo *user = xpApp().GetUserInfo();
    variables.SetParam(QStringLiteral("Предмет"), FCourseTitle);
    variables.SetParam(QStringLiteral("Группа"), FGroupName);
    variables.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    variables.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    variables.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    const bool practice = GetSelectedKey(ProcessTypeEdit, 0) == 5;
    TxpDataModule &dm = *xpDataModule();
    dm.ExecuteSQL(PrintFillSQL(FTermKeyText, JournalRadioButton1->isChecked(), FDateLiteral, FCourseKeyText,
                               FGroupKeyText, practice, IsControlEdit->isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
    // A temporary table of the one connection: made again at every print.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable;"));
    dm.ExecuteSQL(ReportTableSQL(practice));
    QString report;
    if (practice) {
        QString teachers;
        dm.GetStringFromSQL(teachers, QStringLiteral("select get_peoples_name((select array(select distinct "
                                                     "unnest(TeacherMid) from ReportTable)), ', ') as FIO"));
        variables.SetParam(QStringLiteral("Преподаватель"), teachers);
        report = QStringLiteral("Журнал группы.Практика и войсковая стажировка");
    } else {
        variables.SetParam(QStringLiteral("Триместр"), FTermCaption);
        report = QStringLiteral("Журнал занятий");
    }
    xp::ShowReportWithParam(report, variables, &parameters, 0);
}

// --- spreadsheet export ------------------------------------------------------------------------

void TxpqdmJournalForm::AdvGlowButton2Click()
{
    if (!Grid->GetFirstNode())
        return;
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, QString());
    if (fileName.isEmpty())
        return;
    TcxTreeListExportHelper exporter(Grid);
    exporter.SaveToFile(QFileInfo(fileName).fileName(), fileName);
}

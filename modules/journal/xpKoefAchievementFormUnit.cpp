/*
 * Builds a two-page settings window over two tables of existing rows and six named coefficients.
 * The grid values live in data attached to the tree nodes: LoadGrids fills it, the OnGetText
 * handlers draw from it, the OnNewText handlers write typed values back, and GridsUpdateText turns
 * it into one SQL batch. The coefficients go directly between their edits and TDBCoeffHolder,
 * driven by the table that coeffs returns. Weights are read at creation, grids at each show and on
 * F5. OkButtonClick stores both, after it has closed any open cell editor.
 */
#include "xpKoefAchievementFormUnit.h"

#include "report_frames/DBFormulaCoeffs.h"
#include "ModuleContract.h"
#include "Field.h"
#include "TextUtils.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

// Both numbers go with the coefficient name into LoadCoeff and SaveCoeff. The two calls must use
// the same pair, or a saved weight would not be found again at the next load.
const qint32 KoefGroup = 1;
const qint32 KoefFormula = 1;

// Makes a flat grid whose cells are edited through editor links and not through Qt's own item
// editing, which is why the edit triggers are switched off. The caller still has to set OnGetText
// and OnNewText, since no text is kept by this helper.
TVirtualStringTree *koefGrid(QWidget *Parent, const char *Name, const QStringList &Headers)
{
    auto *g = new TVirtualStringTree(Parent);
    g->setObjectName(QString::fromLatin1(Name));
    g->setColumnCount(int(Headers.size()));
    g->setHeaderLabels(Headers);
    g->setRootIsDecorated(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->OnCreateEditor = [](TVirtualStringTree *, PVirtualNode, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        return std::make_shared<TVirtualEditStringLink>(0, QString());
    };
    // Editing starts on a click.
    QObject::connect(g, &QTreeWidget::itemClicked, g, [g](QTreeWidgetItem *item, int column) {
        g->EditNode(item, column);
    });
    return g;
}

// Columns is the column count of the grid that owns the node: 2 for Grid1, 3 for Grid2.
void koefCentre(PVirtualNode Node, int Columns)
{
    for (int c = 0; c < Columns; ++c)
        Node->setTextAlignment(c, Qt::AlignCenter);
}

} // namespace

// Creation is deferred in the base class so that the widgets can be built first; FormCreate works
// on the edits and labels made here.
TxpKoefAchievementForm::TxpKoefAchievementForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpKoefAchievementForm"));
    setWindowTitle(QStringLiteral("Настройка индекса успеваемости"));
    UnitName = QStringLiteral("xpKoefAchievementFormUnit");
    auto *root = new QVBoxLayout(ClientArea());
    PageControl = new TcxPageControl(ClientArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);

    auto *indexPage = new TcxTabSheet(PageControl);
    indexPage->setObjectName(QStringLiteral("tsIndex"));
    auto *indexLayout = new QVBoxLayout(indexPage);
    Grid1 = koefGrid(indexPage, "Grid1", {QStringLiteral("Аргумент индекса"), QStringLiteral("Коэф. веса")});
    Grid2 = koefGrid(indexPage, "Grid2",
                     {QStringLiteral("Курс"), QStringLiteral("Мин. граница"), QStringLiteral("Макс. граница")});
    indexLayout->addWidget(Grid1, 3);
    indexLayout->addWidget(new QLabel(QStringLiteral("Сумма коэффициентов веса должна равняться 1000"), indexPage));
    indexLayout->addWidget(Grid2, 2);
    PageControl->addTab(indexPage, QStringLiteral("Индекс успеваемости"));

    auto *ratingPage = new TcxTabSheet(PageControl);
    ratingPage->setObjectName(QStringLiteral("tsRating"));
    auto *ratingLayout = new QGridLayout(ratingPage);
    // Appends one caption and edit pair to the rating page. Label is a reference to a member
    // pointer, so the call fills the lbl field while the edit comes back as the result. An empty
    // QGridLayout already reports one row, so the first pair lands in row 1 and the sixth in row
    // 6.
    auto calc = [ratingPage, ratingLayout](const char *Name, const char *LabelName, const QString &Caption,
                                           QLabel *&Label) {
        auto *e = new TcxCalcEdit(ratingPage);
        e->setObjectName(QString::fromLatin1(Name));
        // The range is only a note on the page; the edit takes any value.
        e->setRange(-1e9, 1e9);
        e->setDecimals(4);
        e->setProperty("Tag", 0);
        Label = new QLabel(Caption, ratingPage);
        Label->setObjectName(QString::fromLatin1(LabelName));
        const int row = ratingLayout->rowCount();
        ratingLayout->addWidget(Label, row, 0);
        ratingLayout->addWidget(e, row, 1);
        return e;
    };
    edtWeightAVG = calc("edtWeightAVG", "lblWeightAVG", QStringLiteral("Вес среднего балла"), lblWeightAVG);
    edtWeight5 = calc("edtWeight5", "lblWeight5", QStringLiteral("Вес отличных оценок"), lblWeight5);
    edtWeight45 = calc("edtWeight45", "lblWeight45", QStringLiteral("Вес отличных и хороших оценок"), lblWeight45);
    edtWeightNA = calc("edtWeightNA", "lblWeightNA", QStringLiteral("Штраф за неаттестации"), lblWeightNA);
    edtWeight2 = calc("edtWeight2", "lblWeight2", QStringLiteral("Штраф за неудовлетворительные оценки"), lblWeight2);
    edtBonus = calc("edtBonus", "lblBonus", QStringLiteral("Премия отличникам"), lblBonus);
    // With the six pairs in rows 1 to 6, rowCount gives 7 here, and the note spans both columns of
    // that row. The next call then sees 8 and puts the stretch below everything, which keeps the
    // pairs packed at the top.
    ratingLayout->addWidget(new QLabel(QStringLiteral("Коэффициенты должны находиться в диапазоне от 0 до 1000"),
                                       ratingPage),
                            ratingLayout->rowCount(), 0, 1, 2);
    ratingLayout->setRowStretch(ratingLayout->rowCount(), 1);
    PageControl->addTab(ratingPage, QStringLiteral("Рейтинг по итогам учебной деятельности"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("Сохранить"), ClientArea());
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    setFixedWidth(560);

    // Cell text is computed from the node data at drawing time, so changing the data and
    // repainting is enough to update a cell. A node without data leaves t as it came.
    Grid1->OnGetText = [](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) {
        const auto *d = TVirtualStringTree::GetNodeData<TKoefArgumentData>(n);
        if (d)
            t = c == 0 ? d->name : QString::number(d->val);
    };
    Grid2->OnGetText = [](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) {
        const auto *d = TVirtualStringTree::GetNodeData<TKoefIntervalData>(n);
        // Column 0 shows kurs, column 1 minval, and any other column maxval.
        if (d)
            t = QString::number(c == 0 ? d->kurs : c == 1 ? d->minval : d->maxval);
    };
    Grid1->OnNewText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, const QString &t) {
        Grid1NewText(n, c, t);
    };
    Grid2->OnNewText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, const QString &t) {
        Grid2NewText(n, c, t);
    };
    // The value columns open their editor as soon as they take the focus.
    Grid1->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c) {
        // The node is tested because a focus change may come without one. Column 0 is left out, so
        // moving through the captions opens no editor.
        if (n && c == 1)
            Grid1->EditNode(n, c);
    };
    Grid2->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c) {
        if (n && (c == 1 || c == 2))
            Grid2->EditNode(n, c);
    };
    // Only Grid1 gets the key filter; eventFilter compares the watched object with it.
    Grid1->installEventFilter(this);
    connect(OkButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("OkButtonClick"), [this] { OkButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    // Stays last: the deferred part of creation needs the finished widgets and handlers.
    FinishCreate();
}

// The single list of coefficients: name in the store, default value, edit and label. Load and save
// both walk it, so a new coefficient needs one entry here besides its widgets. The pointers are
// copied at the call, so it must not be called before the constructor has made the edits.
QList<TxpKoefAchievementForm::Coeff> TxpKoefAchievementForm::coeffs() const
{
    return {{"weight_avg", 150, edtWeightAVG, lblWeightAVG}, {"weight_5", 150, edtWeight5, lblWeight5},
            {"weight_45", 150, edtWeight45, lblWeight45},    {"weight_na", 130, edtWeightNA, lblWeightNA},
            {"weight_2", 130, edtWeight2, lblWeight2},       {"bonus", 300, edtBonus, lblBonus}};
}

// The weights are read here and not in FormShow, so showing the form again or pressing F5 reloads
// the grids but leaves typed weights alone.
void TxpKoefAchievementForm::FormCreate()
{
    TxpForm::FormCreate();
    LoadWeights();
}

void TxpKoefAchievementForm::FormShow()
{
    TxpForm::FormShow();
    LoadGrids();
}

void TxpKoefAchievementForm::LoadWeights()
{
    for (const Coeff &c : coeffs())
        TDBCoeffHolder::LoadCoeff(KoefGroup, KoefFormula, QString::fromLatin1(c.name), c.def, c.label, c.edit);
}

// Passes the same group, formula, name and default as LoadWeights, now with the edits as the
// source of the values.
void TxpKoefAchievementForm::SaveWeights()
{
    for (const Coeff &c : coeffs())
        TDBCoeffHolder::SaveCoeff(KoefGroup, KoefFormula, QString::fromLatin1(c.name), c.def, c.label, c.edit);
}

// Rereads both grids under a progress window. Clearing a grid drops its node data, so values typed
// but not saved are lost on a reload. Existing rows are replaced one grid at a time, which means a
// failure in the second query leaves Grid1 new and Grid2 as it was.
void TxpKoefAchievementForm::LoadGrids()
{
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    // Names the grid that is between BeginUpdate and EndUpdate, or null when there is none. The
    // guard below reads it by reference, so an exception in the middle of a fill still unlocks the
    // right grid and closes the progress window.
    TVirtualStringTree *updating = nullptr;
    const auto finish = qScopeGuard([&updating, &progress] {
        if (updating)
            updating->EndUpdate();
        progress->close();
        progress.reset();
    });
    progress->setWindowTitle(QStringLiteral("Загрузка..."));
    progress->SetTitle(QStringLiteral("Загрузка..."));
    progress->SetDetail(QStringLiteral("Идет загрузка данных"));
    // Four steps match the four StepBy calls: first query done, Grid1 filled, Grid2 filled,
    // dataset released.
    progress->SetMax(4);
    progress->show();
    TxpDataModule &dm = dataModule();
    std::unique_ptr<TqdmQuery> q =
        dm.CreateDataSetFromSQL(QStringLiteral("select kaaid, name, val from koef_achievement_argument order by kaaid;"));
    progress->StepBy(1);
    Grid1->BeginUpdate();
    updating = Grid1;
    Grid1->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode n = Grid1->AddChild(nullptr);
        auto *d = TVirtualStringTree::GetNodeData<TKoefArgumentData>(n);
        d->kaaid = q->FieldByName(u"kaaid")->AsInteger();
        d->name = q->FieldByName(u"name")->AsString();
        d->val = q->FieldByName(u"val")->AsInteger();
        koefCentre(n, 2);
    }
    // Reset before EndUpdate, so that the guard cannot end the same update a second time.
    updating = nullptr;
    Grid1->EndUpdate();
    progress->StepBy(1);
    // The second dataset is created before the assignment frees the first one, so both exist for a
    // moment.
    q = dm.CreateDataSetFromSQL(
        QStringLiteral("select kaiid, kurs, minval, maxval from koef_achievement_interval order by kurs;"));
    Grid2->BeginUpdate();
    updating = Grid2;
    Grid2->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode n = Grid2->AddChild(nullptr);
        auto *d = TVirtualStringTree::GetNodeData<TKoefIntervalData>(n);
        d->kaiid = q->FieldByName(u"kaiid")->AsInteger();
        d->kurs = q->FieldByName(u"kurs")->AsInteger();
        d->minval = q->FieldByName(u"minval")->AsInteger();
        d->maxval = q->FieldByName(u"maxval")->AsInteger();
        koefCentre(n, 3);
    }
    updating = nullptr;
    Grid2->EndUpdate();
    progress->StepBy(1);
    q.reset();
    progress->StepBy(1);
}

// Takes the text of a finished cell edit into the node data. The item itself holds no text, hence
// the repaint, which makes OnGetText run again. A node without data is ignored.
void TxpKoefAchievementForm::Grid1NewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    auto *d = TVirtualStringTree::GetNodeData<TKoefArgumentData>(Node);
    if (!d)
        return;
    if (Column == 0)
        d->name = Text;
    else if (Column == 1)
        d->val = xp::strToInt(Text);
    Grid1->viewport()->update();
}

void TxpKoefAchievementForm::Grid2NewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    auto *d = TVirtualStringTree::GetNodeData<TKoefIntervalData>(Node);
    if (!d)
        return;
    if (Column == 0)
        d->kurs = xp::strToInt(Text);
    else if (Column == 1)
        d->minval = xp::strToInt(Text);
    else if (Column == 2)
        d->maxval = xp::strToInt(Text);
    Grid2->viewport()->update();
}

// Writes an update for every row, changed or not. A row with kaaid 3 and val 250 gives "update
// koef_achievement_argument set val = 250 where kaaid = 3;". The values put into the text are all
// integers, so nothing needs quoting; a text column added here would.
QString TxpKoefAchievementForm::GridsUpdateText() const
{
    QString sql;
    for (PVirtualNode n = Grid1->GetFirst(); n; n = Grid1->GetNext(n)) {
        const auto *d = TVirtualStringTree::GetNodeData<TKoefArgumentData>(n);
        sql += QStringLiteral("update koef_achievement_argument set val = ") + QString::number(d->val) +
               QStringLiteral(" where kaaid = ") + QString::number(d->kaaid) + QStringLiteral(";\r\n");
    }
    for (PVirtualNode n = Grid2->GetFirst(); n; n = Grid2->GetNext(n)) {
        const auto *d = TVirtualStringTree::GetNodeData<TKoefIntervalData>(n);
        sql += QStringLiteral("update koef_achievement_interval set minval = ") + QString::number(d->minval) +
               QStringLiteral(", ") + QStringLiteral("    maxval = ") + QString::number(d->maxval) +
               QStringLiteral(" where kaiid = ") + QString::number(d->kaiid) + QStringLiteral(";\r\n");
    }
    return sql;
}

// Ending the edits comes first because GridsUpdateText reads the node data, not the editors. The
// grids are stored before the weights, so an exception from ExecuteSQL leaves the weights unsaved.
// The form stays open afterwards.
void TxpKoefAchievementForm::OkButtonClick()
{
    // A typed value still in its editor belongs to the save.
    Grid1->EndEditNode();
    Grid2->EndEditNode();
    const QString sql = GridsUpdateText();
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql);
    SaveWeights();
}

void TxpKoefAchievementForm::CancelButtonClick()
{
    close();
}

// Shift, Ctrl or Alt with F5 gives false, and the key then goes on to the base form.
bool TxpKoefAchievementForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_F5 || (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    LoadGrids();
    return true;
}

void TxpKoefAchievementForm::keyPressEvent(QKeyEvent *e)
{
    // Stays false unless FormKeyDown returns true, so a reload that ends in an exception does not
    // count as handled.
    bool handled = false;
    Guard(QStringLiteral("FormKeyDown"), [&] { handled = FormKeyDown(e->key(), e->modifiers()); });
    if (handled) {
        e->accept();
        return;
    }
    TxpForm::keyPressEvent(e);
}

bool TxpKoefAchievementForm::Grid1KeyAllowed(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The key codes 8, 13, 37, 39, 46, 48-57 and 68-78 of the main keyboard:
    // the keypad digits have codes of their own and stay out.
    switch (Key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    // Tested after the switch because the keypad's Enter carries this modifier too and has to
    // pass. So Key_5 from the main row is allowed, while the same key with KeypadModifier is not.
    if (Modifiers & Qt::KeypadModifier)
        return false;
    return (Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_D && Key <= Qt::Key_N);
}

// Returning true swallows the key before Grid1 sees it. This applies only while column 1 has the
// focus; in column 0 all keys pass. The keys let through are those of Grid1KeyAllowed, so Tab and
// Escape, for example, are held back in column 1.
bool TxpKoefAchievementForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Grid1 && Event->type() == QEvent::KeyPress && Grid1->FocusedColumn() == 1) {
        auto *k = static_cast<QKeyEvent *>(Event);
        if (!Grid1KeyAllowed(k->key(), k->modifiers()))
            return true;
    }
    return TxpForm::eventFilter(Watched, Event);
}

// The factory captures nothing and takes the owner from the request, so the entry stays usable
// after this function has returned.
void registerKoefAchievementForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpKoefAchievementForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpKoefAchievementForm"), entry);
}

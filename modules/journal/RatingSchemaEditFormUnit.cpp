/*
 * Converts the words and numbers of the schema exchange file and runs the form that edits a rating
 * schema: its row, its school years and its tree of weighted indicators. LoadIndicators fills the
 * tree, ShowIndicator and StoreIndicator move the focused node to and from the side panel, and
 * SaveData writes row, years and tree in one transaction. m_treeTag says whether the tree needs
 * writing, m_focused names the node the panel belongs to, and m_treeChanging silences focus
 * handling while nodes move. The panel has to be stored before the tree is checked or exported.
 */
#include "RatingSchemaEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DateUtils.h"
#include "Exception.h"
#include "Field.h"
#include "FloatText.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "Clock.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xml_data_utils.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "xpVSTComboBox.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

// --- shared helpers of the schema exchange

QStringList xp::rating::statusCaptions()
{
    // The position in this list is the number stored in rating_schema.status, so its order is tied
    // to ratingStatusWords and to the number tests in the form: index 2 is the approved schema in
    // both lists.
    return {QStringLiteral("новый"), QStringLiteral("кандидат"), QStringLiteral("утверждён"),
            QStringLiteral("архивный"), QStringLiteral("системный")};
}

namespace {
// The exchange file's words, indexed by the same status numbers as the captions. The list is built
// once and handed out by reference.
const QStringList &ratingStatusWords()
{
    static const QStringList words{QStringLiteral("new"), QStringLiteral("candidate"), QStringLiteral("approved"),
                                   QStringLiteral("archive"), QStringLiteral("closed")};
    return words;
}
} // namespace

// A number outside the list, such as -1 from a combo box without a choice, gives an empty string.
QString xp::rating::statusWord(int Status)
{
    return Status >= 0 && Status < ratingStatusWords().size() ? ratingStatusWords().at(Status) : QString();
}

// An unknown word gives -1, the result of indexOf; callers have to be ready for it.
int xp::rating::statusFromWord(const QString &Word)
{
    return int(ratingStatusWords().indexOf(Word));
}

// Weights are kept as whole hundredths. Rounding matters here: 0.29 * 100.0 is slightly below 29
// in binary, and plain truncation would store 28.
qint32 xp::rating::toHundredths(double Value)
{
    return qint32(std::nearbyint(Value * 100.0));
}

// Reads numbers of the exchange file, which use a dot whatever the user's own format is; the
// separator is changed in a local copy of the settings. Text that does not parse gives Default.
double xp::rating::dotNumber(const QString &Text, double Default)
{
    xp::FormatSettings fs = xp::formatSettings();
    fs.decimalSeparator = QLatin1Char('.');
    double v = 0;
    return xp::tryStrToFloat(Text, v, fs) ? v : Default;
}

// A missing attribute, text that is no number and a number too large for the type all read as 0.
qint32 xp::rating::intAttr(const QString &Text)
{
    bool ok = false;
    const qint32 v = Text.toInt(&ok);
    return ok ? v : 0;
}

// The comparison is exact, case included; a word that is not in the list falls back to Default.
int xp::rating::wordIndex(const QString &Word, const QStringList &Words, int Default)
{
    const int i = int(Words.indexOf(Word));
    return i >= 0 ? i : Default;
}

// The index is the stored number of the aggregate, in the same order as ratingAggregateCaptions. A
// group uses it in calculated, a manual indicator in period_calculated.
const QStringList &xp::rating::aggregateWords()
{
    static const QStringList words{QStringLiteral("sum"), QStringLiteral("avg"), QStringLiteral("max"),
                                   QStringLiteral("min")};
    return words;
}

// A file that cannot be opened or parsed throws, the latter with line and column. A well-formed
// document with another root element gives a null element instead, which readFromFile takes as
// nothing to import.
QDomElement xp::rating::readSchemaFile(const QString &FileName, QDomDocument &Doc)
{
    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(xp::format(QStringLiteral("Не удалось открыть файл %s"), {FileName}));
    QString error;
    int line = 0, column = 0;
    if (!Doc.setContent(in.readAll(), &error, &line, &column))
        throw Exception(xp::format(QStringLiteral("%s (%d:%d)"), {error, qint32(line), qint32(column)}));
    const QDomElement root = Doc.documentElement();
    return root.tagName() == QLatin1String("QOVA_Rating_Schema") ? root : QDomElement();
}

namespace {

using PNode = TRatingSchemaEditForm::PNode;

const QString RatingSchemaXmlFilter = QStringLiteral("Документы XML|*.xml");

// Same order as aggregateWords, since the chosen index is stored and then exported through that
// list.
QStringList ratingAggregateCaptions()
{
    return {QStringLiteral("Сумма"), QStringLiteral("Среднее"), QStringLiteral("Максимум"), QStringLiteral("Минимум")};
}

// The tree of the form: its items by model index for the stipend column.
class TRatingIndicatorsTree : public TVirtualStringTree
{
public:
    using TVirtualStringTree::TVirtualStringTree;
    PVirtualNode nodeAt(const QModelIndex &Index) const { return itemFromIndex(Index); }
};

// The "Стипендия" column: background, text, then the check box over it.
class TRatingStipendDelegate : public QStyledItemDelegate
{
public:
    // The tree is passed as parent so that Qt deletes the delegate with it; setting a delegate on
    // a column does not hand over ownership.
    TRatingStipendDelegate(TRatingIndicatorsTree *Tree, TRatingSchemaEditForm *Form)
        : QStyledItemDelegate(Tree), m_tree(Tree), m_form(Form)
    {
    }
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        PVirtualNode node = m_tree->nodeAt(Index);
        m_tree->PaintCellBackground(Painter, node, Index.column(), Option.rect);
        // The base class draws the cell text, a 0 or 1 from lookforgrant. The call after it has to
        // come last, as it covers that text with the check box.
        QStyledItemDelegate::paint(Painter, Option, Index);
        m_form->IndicatorsTreeAfterCellPaint(Painter, node, Index.column(), Option.rect);
    }

private:
    TRatingIndicatorsTree *m_tree;
    TRatingSchemaEditForm *m_form;
};

QString ratingFieldText(TBufDataset &Q, const char16_t *Name)
{
    TField *f = Q.FieldByName(Name);
    return f->IsNull() ? QString() : f->AsString();
}

qint32 ratingFieldInt(TBufDataset &Q, const char16_t *Name)
{
    TField *f = Q.FieldByName(Name);
    return f->IsNull() ? 0 : f->AsInteger();
}

bool ratingFieldBool(TBufDataset &Q, const char16_t *Name)
{
    TField *f = Q.FieldByName(Name);
    return !f->IsNull() && f->AsBoolean();
}

// Keeps null apart from 0: for range_min and range_max null means no limit, while 0 is a real one.
QVariant ratingFieldNumber(TBufDataset &Q, const char16_t *Name)
{
    TField *f = Q.FieldByName(Name);
    return f->IsNull() ? xp::varNull() : QVariant(f->AsFloat());
}

QString ratingRangeText(const QVariant &V)
{
    return xp::varIsEmptyOrNull(V) ? QString() : xp::format(QStringLiteral("%f"), {V.toDouble()});
}

// The number typed in the user's format; Default when it is none.
double ratingTypedNumber(const QString &Text, double Default)
{
    // Unlike dotNumber this follows the user's number format, because the text comes from an edit
    // field and not from a file.
    double v = 0;
    return xp::tryStrToFloat(Text.trimmed(), v) ? v : Default;
}

// Finds out the kind of control at run time; a widget that is none of the three, such as a check
// box, is left as it is.
void ratingSetReadOnly(QWidget *W, bool ReadOnly)
{
    if (auto *e = qobject_cast<QLineEdit *>(W))
        e->setReadOnly(ReadOnly);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(W))
        m->setReadOnly(ReadOnly);
    else if (auto *c = qobject_cast<TcxComboBox *>(W))
        c->SetReadOnly(ReadOnly);
}

// Blanks and control characters off both ends.
QString ratingTrim(const QString &Text)
{
    qsizetype b = 0, e = Text.size();
    // The test stops at code 0x20, so a non-breaking space at either end stays part of the text.
    while (b < e && Text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && Text.at(e - 1).unicode() <= 0x20)
        --e;
    return Text.mid(b, e - b);
}

// An unset limit has to reach the statement as the bare word NULL, so the result goes in through
// %s.
QString ratingRangeSql(const QVariant &V)
{
    return xp::varIsEmptyOrNull(V) ? QStringLiteral("NULL") : FloatToSqlStr(V.toDouble());
}

} // namespace

// --- the form

TRatingSchemaEditForm::TRatingSchemaEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // FormCreate fills this list with the data sources, so it has to exist before that runs.
    DataSources = std::make_unique<TStringList>();
    buildUi();
    FinishCreate();
}

TRatingSchemaEditForm::~TRatingSchemaEditForm()
{
    // The tree's items go before the form's state they report to.
    if (IndicatorsTree) {
        m_treeChanging = true;
        IndicatorsTree->OnFreeNode = nullptr;
        IndicatorsTree->OnFocusChanged = nullptr;
        IndicatorsTree->Clear();
    }
}

// Builds both pages and hooks up the events. The change signals of the panel and of the status box
// are connected at the end, so filling the combo boxes along the way does not call their handlers.
void TRatingSchemaEditForm::buildUi()
{
    setObjectName(QStringLiteral("RatingSchemaEditForm"));
    setWindowTitle(QStringLiteral("Рейтинговая схема"));
    Table->SetTableName(QStringLiteral("rating_schema"));
    Table->KeyField = QStringLiteral("id");
    resize(900, 640);

    // Wraps a member handler into a slot that runs through Guard under the given name. Name is
    // captured as a bare pointer, so it has to be a string literal or something else that outlives
    // the connection.
    auto guarded = [this](const char *Name, void (TRatingSchemaEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };

    auto *clientLayout = new QVBoxLayout(ClientPanel);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new TcxPageControl(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    clientLayout->addWidget(PageControl1);

    // The schema row.
    PageMain = new TcxTabSheet(PageControl1);
    PageMain->setObjectName(QStringLiteral("PageMain"));
    PageControl1->addTab(PageMain, QStringLiteral("Главная"));
    auto *main = new QGridLayout(PageMain);
    edTitle = new TcxDBTextEdit(PageMain);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->SetDataSource(DataSource);
    edTitle->SetDataField(QStringLiteral("title"));
    main->addWidget(new QLabel(QStringLiteral("Наименование"), PageMain), 0, 0);
    main->addWidget(edTitle, 0, 1, 1, 3);
    edComment = new TcxDBMemo(PageMain);
    edComment->setObjectName(QStringLiteral("edComment"));
    edComment->SetDataSource(DataSource);
    edComment->SetDataField(QStringLiteral("description"));
    main->addWidget(new QLabel(QStringLiteral("Описание"), PageMain), 1, 0, Qt::AlignTop);
    main->addWidget(edComment, 1, 1, 1, 3);
    cbStatus = new TcxComboBox(PageMain);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    for (const QString &s : xp::rating::statusCaptions())
        cbStatus->addItem(s);
    main->addWidget(new QLabel(QStringLiteral("Статус"), PageMain), 2, 0);
    main->addWidget(cbStatus, 2, 1);
    cbStatusChangeDate = new TcxDBDateEdit(PageMain);
    cbStatusChangeDate->setObjectName(QStringLiteral("cbStatusChangeDate"));
    cbStatusChangeDate->SetDataSource(DataSource);
    cbStatusChangeDate->SetDataField(QStringLiteral("status_update"));
    cbStatusChangeDate->setEnabled(false);
    main->addWidget(new QLabel(QStringLiteral("Присвоен"), PageMain), 2, 2);
    main->addWidget(cbStatusChangeDate, 2, 3);
    cbStipend = new TcxDBCheckBox(PageMain);
    cbStipend->setObjectName(QStringLiteral("cbStipend"));
    cbStipend->setText(QStringLiteral("Используется для назначения стипендии Президента РФ, Правительства РФ и МО РФ."));
    cbStipend->SetDataSource(DataSource);
    cbStipend->SetDataField(QStringLiteral("stipend"));
    // The column is compared with the texts 1 and 0, so both values are given as strings.
    cbStipend->SetValueChecked(QStringLiteral("1"));
    cbStipend->SetValueUnchecked(QStringLiteral("0"));
    cbStipend->SetReadOnly(true);
    main->addWidget(cbStipend, 3, 0, 1, 4);
    main->addWidget(new QLabel(QStringLiteral("Применяется для учебных годов"), PageMain), 4, 0, 1, 4);
    listYears = new TcxCheckListBox(PageMain);
    listYears->setObjectName(QStringLiteral("listYears"));
    main->addWidget(listYears, 5, 0, 1, 4);
    main->setRowStretch(1, 1);
    main->setRowStretch(5, 2);

    // The indicator tree, its detail panel and the bottom bar.
    PageIndicators = new TcxTabSheet(PageControl1);
    PageIndicators->setObjectName(QStringLiteral("PageIndicators"));
    PageControl1->addTab(PageIndicators, QStringLiteral("Показатели"));
    auto *pageLayout = new QVBoxLayout(PageIndicators);
    auto *splitter = new QSplitter(Qt::Horizontal, PageIndicators);
    pageLayout->addWidget(splitter, 1);

    // Held under its own type here because the delegate needs nodeAt, which the base type lacks.
    auto *tree = new TRatingIndicatorsTree(splitter);
    IndicatorsTree = tree;
    IndicatorsTree->setObjectName(QStringLiteral("IndicatorsTree"));
    IndicatorsTree->setColumnCount(3);
    IndicatorsTree->setHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Вес"), QStringLiteral("Стипендия")});
    IndicatorsTree->header()->resizeSection(0, 320);
    IndicatorsTree->setItemDelegateForColumn(2, new TRatingStipendDelegate(tree, this));
    IndicatorsTree->OnGetText = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, QString &T) {
        IndicatorsTreeGetText(N, C, T);
    };
    IndicatorsTree->OnNewText = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, const QString &T) {
        IndicatorsTreeNewText(N, C, T);
    };
    IndicatorsTree->OnEditing = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, bool &A) {
        IndicatorsTreeEditing(N, C, A);
    };
    // The editor starts with the title whatever the column, as IndicatorsTreeEditing admits column
    // 0 alone. IndicatorsTreeNewText stores the typed title; the callback marks the node and
    // brings the panel in line.
    IndicatorsTree->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode N,
                                            TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        auto *edit = new QLineEdit;
        if (TRatingIndicatorData *d = NodeData(N))
            edit->setText(d->title);
        return std::make_shared<TStringEditLink>(edit, [this](QWidget *, TVirtualStringTree *, PVirtualNode Node,
                                                              TColumnIndex Column) {
            Guard(QStringLiteral("IndicatorsTreeEdited"), [&] { IndicatorsTreeEdited(Node, Column); });
        });
    };
    IndicatorsTree->OnFreeNode = [this](TVirtualStringTree *, PVirtualNode N) { IndicatorsTreeFreeNode(N); };
    IndicatorsTree->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex) {
        Guard(QStringLiteral("IndicatorsTreeFocusChanged"), [this, N] {
            // m_focused still holds the node the panel was filled from, although the tree has
            // already moved its focus to N. The flag also stops the nested call caused by putting
            // the focus back below.
            if (m_treeChanging || N == m_focused)
                return;
            // A refusal means the old node's panel lacks a name or short name. The focus returns
            // to that node and the panel keeps its contents for correction.
            if (!IndicatorsTreeFocusChanging(m_focused, N)) {
                m_treeChanging = true;
                IndicatorsTree->SetFocusedNode(m_focused);
                m_treeChanging = false;
                return;
            }
            // Updated before the panel is refilled, so that the node and the panel belong together
            // from here on.
            m_focused = N;
            IndicatorsTreeFocusChanged(N);
        });
    };
    IndicatorsTree->OnBeforeCellPaint = [this](TVirtualStringTree *, QPainter *Canvas, PVirtualNode N, TColumnIndex,
                                               TVTCellPaintMode Mode, const QRect &CellRect, QRect &) {
        if (Mode != TVTCellPaintMode::cpmPaint)
            return;
        // An invalid colour means the cell keeps its normal background.
        const QColor c = IndicatorsTreeCellColor(N);
        if (c.isValid())
            Canvas->fillRect(CellRect, c);
    };

    PanelIndicator = new QFrame(splitter);
    PanelIndicator->setObjectName(QStringLiteral("PanelIndicator"));
    PanelIndicator->setFrameShape(QFrame::StyledPanel);
    auto *panel = new QGridLayout(PanelIndicator);
    auto *panelTitle = new QLabel(QStringLiteral("Показатель"), PanelIndicator);
    panel->addWidget(panelTitle, 0, 0, 1, 4);
    int row = 1;
    // Adds one captioned edit row; row is captured by reference and moves on with each call, so
    // the order of the calls is the order on the panel.
    auto addEdit = [&](const QString &Caption, const char *Name) {
        auto *e = new TcxTextEdit(PanelIndicator);
        e->setObjectName(QString::fromLatin1(Name));
        panel->addWidget(new QLabel(Caption, PanelIndicator), row, 0);
        panel->addWidget(e, row, 1, 1, 3);
        ++row;
        return e;
    };
    edtindicatorName = addEdit(QStringLiteral("Наименование"), "edtindicatorName");
    edtShortName = addEdit(QStringLiteral("Краткое название"), "edtShortName");
    edNameForReport = addEdit(QStringLiteral("Название для отчета"), "edNameForReport");
    edtCoeff = addEdit(QStringLiteral("Баллы (коэффициент)"), "edtCoeff");
    cbCalculation = new TcxComboBox(PanelIndicator);
    cbCalculation->setObjectName(QStringLiteral("cbCalculation"));
    panel->addWidget(new QLabel(QStringLiteral("Способ вычисления"), PanelIndicator), row, 0);
    panel->addWidget(cbCalculation, row, 1, 1, 3);
    ++row;
    cbShowTop = new TcxCheckBox(PanelIndicator);
    cbShowTop->setObjectName(QStringLiteral("cbShowTop"));
    cbShowTop->setText(QStringLiteral("Вывод в график"));
    panel->addWidget(cbShowTop, row++, 0, 1, 4);

    PanelIndManual = new QFrame(PanelIndicator);
    PanelIndManual->setObjectName(QStringLiteral("PanelIndManual"));
    auto *manual = new QGridLayout(PanelIndManual);
    manual->setContentsMargins(0, 0, 0, 0);
    cbValueType = new TcxComboBox(PanelIndManual);
    cbValueType->setObjectName(QStringLiteral("cbValueType"));
    // The index is stored as value_type: 0 for whole numbers, 1 for fractions. Export and import
    // depend on the same two numbers.
    cbValueType->addItems({QStringLiteral("целые"), QStringLiteral("дробные")});
    manual->addWidget(new QLabel(QStringLiteral("Значения"), PanelIndManual), 0, 0);
    manual->addWidget(cbValueType, 0, 1, 1, 3);
    edtMin = new TcxTextEdit(PanelIndManual);
    edtMin->setObjectName(QStringLiteral("edtMin"));
    edtMax = new TcxTextEdit(PanelIndManual);
    edtMax->setObjectName(QStringLiteral("edtMax"));
    manual->addWidget(new QLabel(QStringLiteral("Значения от"), PanelIndManual), 1, 0);
    manual->addWidget(edtMin, 1, 1);
    manual->addWidget(new QLabel(QStringLiteral("до"), PanelIndManual), 1, 2);
    manual->addWidget(edtMax, 1, 3);
    PeriodOptionsPanel = new QFrame(PanelIndManual);
    PeriodOptionsPanel->setObjectName(QStringLiteral("PeriodOptionsPanel"));
    auto *period = new QGridLayout(PeriodOptionsPanel);
    period->setContentsMargins(0, 0, 0, 0);
    cbPeriodMode = new TcxComboBox(PeriodOptionsPanel);
    cbPeriodMode->setObjectName(QStringLiteral("cbPeriodMode"));
    // Indexes 0 to 3 are the aggregates and 4 is manual entry. The exchange file writes 4 as none,
    // and ReadIndicatorXml gets 4 back by appending that word to the aggregate words.
    cbPeriodMode->addItems(ratingAggregateCaptions() << QStringLiteral("Ручной ввод"));
    period->addWidget(new QLabel(QStringLiteral("Период фиксации даных"), PeriodOptionsPanel), 0, 0);
    period->addWidget(cbPeriodMode, 0, 1);
    cbAutoFill = new TcxComboBox(PeriodOptionsPanel);
    cbAutoFill->setObjectName(QStringLiteral("cbAutoFill"));
    // The index is stored as auto_copy_period, so reordering these items would change the meaning
    // of saved rows.
    cbAutoFill->addItems({QStringLiteral("месяц"), QStringLiteral("семестр"), QStringLiteral("год"),
                          QStringLiteral("постоянно")});
    period->addWidget(new QLabel(QStringLiteral("Вычислять по периодам"), PeriodOptionsPanel), 1, 0);
    period->addWidget(cbAutoFill, 1, 1);
    cbCumulative = new TcxCheckBox(PeriodOptionsPanel);
    cbCumulative->setObjectName(QStringLiteral("cbCumulative"));
    cbCumulative->setText(QStringLiteral("Показывать нарастающим итогом"));
    period->addWidget(cbCumulative, 2, 0, 1, 2);
    manual->addWidget(PeriodOptionsPanel, 2, 0, 1, 4);
    panel->addWidget(PanelIndManual, row++, 0, 1, 4);

    cbForGrant = new TcxCheckBox(PanelIndicator);
    cbForGrant->setObjectName(QStringLiteral("cbForGrant"));
    cbForGrant->setText(QStringLiteral("Достижение для стипендии"));
    panel->addWidget(cbForGrant, row++, 0, 1, 4);
    edtDesc = new TcxMemo(PanelIndicator);
    edtDesc->setObjectName(QStringLiteral("edtDesc"));
    panel->addWidget(new QLabel(QStringLiteral("Описание"), PanelIndicator), row, 0, Qt::AlignTop);
    panel->addWidget(edtDesc, row++, 1, 1, 3);
    edtHint = new TcxMemo(PanelIndicator);
    edtHint->setObjectName(QStringLiteral("edtHint"));
    panel->addWidget(new QLabel(QStringLiteral("Подсказка"), PanelIndicator), row, 0, Qt::AlignTop);
    panel->addWidget(edtHint, row++, 1, 1, 3);
    panel->setRowStretch(row, 1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    ButtonsPanel = new QFrame(PageIndicators);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    auto *bar = new QHBoxLayout(ButtonsPanel);
    bar->setContentsMargins(0, 0, 0, 0);
    auto addButton = [&](const char *Name, const QString &Caption, const QString &Hint,
                         void (TRatingSchemaEditForm::*Handler)()) {
        auto *b = new TAdvGlowButton(ButtonsPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->setToolTip(Hint);
        // In a dialog an auto-default button can be pressed by Enter typed in a text field.
        b->setAutoDefault(false);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, guarded(Name, Handler));
        return b;
    };
    btnNewIndicator = addButton("btnNewIndicator", QStringLiteral("+"), QStringLiteral("Новый показатель"),
                                &TRatingSchemaEditForm::btnNewIndicatorClick);
    btnDown = addButton("btnDown", QStringLiteral("↓"), QStringLiteral("Ниже"), &TRatingSchemaEditForm::btnDownClick);
    BtnUp = addButton("BtnUp", QStringLiteral("↑"), QStringLiteral("Выше"), &TRatingSchemaEditForm::BtnUpClick);
    btnDeleteIndicator = addButton("btnDeleteIndicator", QStringLiteral("−"), QStringLiteral("Удалить показатель"),
                                   &TRatingSchemaEditForm::btnDeleteIndicatorClick);
    btnToGroup = addButton("btnToGroup", QStringLiteral("→"), QStringLiteral("Вложенный показатель"),
                           &TRatingSchemaEditForm::btnToGroupClick);
    ind2search = new TcxTextEdit(ButtonsPanel);
    ind2search->setObjectName(QStringLiteral("ind2search"));
    bar->addWidget(ind2search);
    btnSearch = addButton("btnSearch", QStringLiteral("…"), QStringLiteral("Найти"), &TRatingSchemaEditForm::btnSearchClick);
    btnPrint = addButton("btnPrint", QString(), QStringLiteral("Печать"), &TRatingSchemaEditForm::btnPrintClick);
    btnPrint->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    rptStipend = new TcxCheckBox(ButtonsPanel);
    rptStipend->setObjectName(QStringLiteral("rptStipend"));
    rptStipend->setText(QStringLiteral("только стипендия"));
    bar->addWidget(rptStipend);
    bar->addStretch(1);
    ExportButton = addButton("ExportButton", QStringLiteral("Выгрузить"), QString(),
                             &TRatingSchemaEditForm::ExportButtonClick);
    ImportButton = addButton("ImportButton", QStringLiteral("Загрузить"), QString(),
                             &TRatingSchemaEditForm::ImportButtonClick);
    pageLayout->addWidget(ButtonsPanel);

    // One change handler for the panel's texts and choices.
    auto panelChange = [this] { edtShortNameChange(); };
    // These controls just flag the panel as changed; their values reach the node later, in
    // StoreIndicator.
    for (QLineEdit *e : {static_cast<QLineEdit *>(edtindicatorName), static_cast<QLineEdit *>(edtShortName),
                         static_cast<QLineEdit *>(edNameForReport), static_cast<QLineEdit *>(edtCoeff),
                         static_cast<QLineEdit *>(edtMin), static_cast<QLineEdit *>(edtMax)})
        connect(e, &QLineEdit::textChanged, this, panelChange);
    for (QPlainTextEdit *m : {static_cast<QPlainTextEdit *>(edtDesc), static_cast<QPlainTextEdit *>(edtHint)})
        connect(m, &QPlainTextEdit::textChanged, this, panelChange);
    for (QComboBox *c : {static_cast<QComboBox *>(cbValueType), static_cast<QComboBox *>(cbPeriodMode),
                         static_cast<QComboBox *>(cbAutoFill)})
        connect(c, &QComboBox::currentIndexChanged, this, panelChange);
    // A ticked box is an edit of the indicator too, or it would not be saved.
    for (QCheckBox *c : {static_cast<QCheckBox *>(cbShowTop), static_cast<QCheckBox *>(cbCumulative)})
        connect(c, &QCheckBox::toggled, this, panelChange);
    // This box has a handler of its own because its choice also shows or hides the period options.
    connect(cbCalculation, &QComboBox::currentIndexChanged, this,
            guarded("cbCalculationChange", &TRatingSchemaEditForm::cbCalculationChange));
    // Uses clicked and not toggled: ShowIndicator sets the box from code, which must not rewrite
    // the grant marks in the tree.
    connect(cbForGrant, &QCheckBox::clicked, this, guarded("cbForGrantClick", &TRatingSchemaEditForm::cbForGrantClick));
    connect(cbStatus, &QComboBox::currentIndexChanged, this,
            guarded("cbStatusChange", &TRatingSchemaEditForm::cbStatusChange));
    // There is no leave event for a group of widgets, so the application's focus changes are
    // watched. Moving between two fields of the panel is ignored; going elsewhere, or losing the
    // focus altogether so that Now is null, stores the panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        if (Old && PanelIndicator->isAncestorOf(Old) && !(Now && PanelIndicator->isAncestorOf(Now)))
            Guard(QStringLiteral("PanelIndicatorExit"), [this] { PanelIndicatorExit(); });
    });
}

void TRatingSchemaEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Each entry pairs the source's name with its id as the object. ShowIndicator looks sources up
    // by id, export turns an id into a name and import a name into an id. Without a data module
    // the list stays empty.
    if (TxpDataModule *dm = xpDataModule())
        dm->SetItemsFromSQL(DataSources.get(), QStringLiteral("select id,name from rating_data_sources order by id "),
                            false, false);
    PageControl1->setCurrentIndex(0);
}

// --- tree access

TRatingIndicatorData *TRatingSchemaEditForm::NodeData(PNode Node)
{
    // Accepts null and returns null, so callers can pass a parent or focus that may be missing and
    // test the result once.
    return Node ? TVirtualStringTree::GetNodeData<TRatingIndicatorData>(Node) : nullptr;
}

// A null Parent stands for the top level; the recursive checks start from it to cover the whole
// tree.
QList<PNode> TRatingSchemaEditForm::ChildNodes(PNode Parent) const
{
    return IndicatorsTree->Children(Parent);
}

PNode TRatingSchemaEditForm::FocusedIndicator() const
{
    return IndicatorsTree->FocusedNode();
}

void TRatingSchemaEditForm::FocusIndicator(PNode Node)
{
    // Ancestors are opened first, otherwise the focused row could stay hidden inside a collapsed
    // group.
    for (PNode p = Node ? Node->parent() : nullptr; p; p = p->parent())
        IndicatorsTree->SetExpanded(p, true);
    IndicatorsTree->SetFocusedNode(Node);
    if (Node)
        IndicatorsTree->ScrollIntoView(Node);
}

// True for approved, archived and system. It reads the choice in the status box and not
// LoadedStatus, so picking one of these locks the indicators before anything is saved.
bool TRatingSchemaEditForm::frozen() const
{
    const int s = cbStatus->currentIndex();
    return s == 2 || s == 3 || s == 4;
}

// A record that has not been stored has no key, and 0 stands in for it in the queries.
qint32 TRatingSchemaEditForm::schemaId() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

// Detaches the node with its whole subtree without deleting it. Until putNode gives it a place
// again, nothing in the tree owns it.
void TRatingSchemaEditForm::takeNode(PNode Node)
{
    if (PNode p = Node->parent())
        p->takeChild(p->indexOfChild(Node));
    else
        IndicatorsTree->takeTopLevelItem(IndicatorsTree->indexOfTopLevelItem(Node));
}

// An index outside 0 to count appends, so -1 is the way to ask for the last place. For a node that
// was taken out, the index counts the places after its removal.
void TRatingSchemaEditForm::putNode(PNode Parent, int Index, PNode Node)
{
    const int count = Parent ? Parent->childCount() : IndicatorsTree->topLevelItemCount();
    if (Index < 0 || Index > count)
        Index = count;
    if (Parent)
        Parent->insertChild(Index, Node);
    else
        IndicatorsTree->insertTopLevelItem(Index, Node);
}

// AddChild appends, so a node wanted further up is taken out and put back at Index.
PNode TRatingSchemaEditForm::addIndicatorNode(PNode Parent, int Index)
{
    PNode node = IndicatorsTree->AddChild(Parent);
    NodeData(node);
    const int count = Parent ? Parent->childCount() : IndicatorsTree->topLevelItemCount();
    // The count already includes the new node. With three older siblings it is 4 and the node sits
    // at 3: Index 1 needs a move, while 3 or -1 does not.
    if (Index >= 0 && Index < count - 1) {
        // The old value is put back instead of false, so a caller that has already silenced focus
        // handling keeps it silenced.
        const bool was = m_treeChanging;
        m_treeChanging = true;
        takeNode(node);
        putNode(Parent, Index, node);
        m_treeChanging = was;
    }
    return node;
}

// A null node just clears the selection, which is what CheckIndicatorNames gets when the faulty
// indicator is at the top level.
void TRatingSchemaEditForm::selectOnly(PNode Node)
{
    IndicatorsTree->clearSelection();
    if (Node)
        IndicatorsTree->SetSelected(Node, true);
}

// --- overrides

void TRatingSchemaEditForm::NewData()
{
    TxpEditForm::NewData();
    // The status is set before LoadYears and EnableButtonsByStatus, because both read it from the
    // combo box.
    cbStatus->setCurrentIndex(0);
    LoadedStatus = 0;
    cbStipend->setEnabled(false);
    LoadYears();
    EnableButtonsByStatus();
    ShowIndicator(nullptr);
}

void TRatingSchemaEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *status = Table->Active() ? Table->FindField(u"status") : nullptr;
    // A missing or null status counts as 0, a new schema.
    LoadedStatus = status && !status->IsNull() ? status->AsInteger() : 0;
    // A stored number without a caption leaves the box without a choice.
    cbStatus->setCurrentIndex(LoadedStatus >= 0 && LoadedStatus < cbStatus->count() ? LoadedStatus : -1);
    // The status can no longer be changed once the schema is a system one, or while it is used for
    // stipends.
    cbStatus->setEnabled(LoadedStatus != 4 && !cbStipend->isChecked());
    cbStatusChangeDate->setEnabled(LoadedStatus != 4);
    cbStipend->setEnabled(LoadedStatus == 2);
    LoadYears();
    EnableButtonsByStatus();
    LoadIndicators();
}

void TRatingSchemaEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    const bool stipend = cbStipend->isChecked();
    edTitle->SetReadOnly(stipend || ReadOnly);
    edComment->SetReadOnly(stipend || ReadOnly);
    cbStatus->setEnabled(cbStatus->currentIndex() != 4 && !stipend);
    // For a stipend schema the panel is locked as well; StoreIndicator also refuses to write such
    // a schema's panel into the nodes.
    if (stipend)
        LockPanelControls(PanelIndicator);
    // EnableButtonsByStatus sets the same buttons from the status, so whichever of the two runs
    // last decides how they look. The handlers of these buttons ask frozen() themselves.
    const bool editable = !ReadOnly && !stipend;
    for (QWidget *b : {static_cast<QWidget *>(btnNewIndicator), static_cast<QWidget *>(btnToGroup),
                       static_cast<QWidget *>(btnDeleteIndicator), static_cast<QWidget *>(BtnUp),
                       static_cast<QWidget *>(btnDown), static_cast<QWidget *>(ImportButton)})
        b->setEnabled(editable);
}

// Runs the checks in turn and stops at the first that fails; each of the form's own checks shows
// its warning itself. The panel is stored before them, since the name and weight checks read the
// nodes and not the controls.
bool TRatingSchemaEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // What the panel still holds belongs to its node.
    if (PNode f = FocusedIndicator())
        StoreIndicator(f);
    if (!CheckStipendYears())
        return false;
    if (!CheckIndicatorNames(nullptr))
        return false;
    if (!CheckGroupWeights(QStringLiteral("верхнего уровня"), nullptr))
        return false;
    const int index = cbStatus->currentIndex();
    // The system status can be set from the approved one or kept. A candidate, 1, moved to 4 is
    // refused here; an approved schema, 2, goes on to the question below; a schema already at 4 is
    // asked nothing.
    if (LoadedStatus != 2 && LoadedStatus != 4 && index == 4) {
        ShowWarning(QStringLiteral("Простановка статуса системный возможна только для схемы со статусом утвержден."));
        return false;
    }
    if (LoadedStatus != 4 && index == 4 &&
        !ConfirmYesNo(QStringLiteral("Простановка статуса системный сделает схему недоступной для редактирования. Эту "
                                     "операцию невозможно отменить. Продолжить?")))
        return false;
    // Status, years and tree are not bound to table fields, so a change to them alone has to be
    // flagged by hand.
    Modified = true;
    return true;
}

void TRatingSchemaEditForm::SaveData()
{
    if (Table->ReadOnly || !Table->Active())
        return;
    // Read before the save, as the failure path has to know whether the record was new at the
    // start.
    const bool wasNew = IsNewRecord();
    const int index = cbStatus->currentIndex();
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // Date and user are stamped on a change of status and not on every save.
    if (index != LoadedStatus) {
        Table->FieldByName(u"status_update")->SetAsDateTime(xp::now());
        const TxpUserInfo *user = xpApp().GetUserInfo();
        Table->FieldByName(u"status_mid")->SetAsInteger(user ? user->Mid : 0);
        Table->FieldByName(u"status")->SetAsInteger(index);
    }
    Table->UpdateRecord();
    // What the row holds now, to be put back when the save is undone.
    const QVariantList values = xp::record_form::FieldValues(*Table);
    // Nodes without a key are collected beforehand: once SaveIndicators has run, their ids no
    // longer set them apart from stored ones.
    QList<PNode> fresh;
    for (PNode n = IndicatorsTree->GetFirst(); n; n = IndicatorsTree->GetNext(n))
        if (NodeData(n)->id == 0)
            fresh << n;

    Accepted = true;
    try {
        TxpTransaction transaction(dataModule());
        // The schema row goes first, because the years are an update of that row and the
        // indicators store its key.
        TxpEditForm::SaveData();
        SaveYears();
        // An untouched tree is not written at all.
        if (m_treeTag)
            SaveIndicators();
        transaction.Commit();
    } catch (...) {
        // Nothing of this save stayed in the database: the keys it handed
        // out go, and the row waits for the next save as it was.
        for (PNode n : fresh)
            NodeData(n)->id = 0;
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, xp::varToInt64(ID), values);
        throw;
    }
    // Moved on after the commit, so that a failed save still compares with the status in the
    // database. Clearing the flags lets the next save write new changes alone.
    LoadedStatus = index;
    m_treeTag = 0;
    for (PNode n = IndicatorsTree->GetFirst(); n; n = IndicatorsTree->GetNext(n)) {
        NodeData(n)->Changed = false;
        NodeData(n)->ChildChanged = false;
    }
}

// --- years

void TRatingSchemaEditForm::LoadYears()
{
    listYears->clear();
    // The left join returns every listed year, ticked when the schema's school_year array contains
    // it. For a new record the id 0 is used.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select y.xp_key,y.name, r.id is not null checked from school_year y  left join "
                                  "rating_schema r on r.id=%0:d and y.xp_key=any(r.school_year) where y.main is null "
                                  "order by begdate"),
                   {schemaId()}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(ratingFieldText(*q, u"name"), listYears);
        item->setData(Qt::UserRole, ratingFieldInt(*q, u"xp_key"));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ratingFieldBool(*q, u"checked") ? Qt::Checked : Qt::Unchecked);
    }
    // An archived schema, status 3, no longer lets its years be changed.
    listYears->setEnabled(cbStatus->currentIndex() != 3);
}

void TRatingSchemaEditForm::SaveYears()
{
    // The cast is needed when nothing is ticked: PostgreSQL cannot tell the type of a bare
    // array[], whereas array[]::integer[] is an empty list.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update rating_schema set school_year=array[%1:s]::integer[] "
                                                      "where id=%0:d;"),
                                       {schemaId(), CheckListBoxCheckedKeys(listYears)}));
}

// --- indicators

void TRatingSchemaEditForm::LoadIndicators()
{
    // Works in two passes: every row first becomes a top-level node, then each is moved under its
    // parent. The parent may come later in the result than its child, so it cannot be looked up
    // while reading. Focus handling is silenced because the nodes move about.
    m_treeChanging = true;
    IndicatorsTree->BeginUpdate();
    QList<PNode> nodes;
    try {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select i.*, case when forgrant then 1 else 0 end as lookforgrant, (select count(*) from "
                           "personnel_indicators  where id_group=i.id) as child_cnt, (select count(*) from "
                           "personnel_rating_values v join people p on p.mid=v.mid where v.indicator=i.id) as use_cnt "
                           "from  personnel_indicators i where schema=%d order by id_group,sorting,title "),
            {schemaId()}));
        for (q->First(); !q->Eof(); q->Next()) {
            PNode node = IndicatorsTree->AddChild(nullptr);
            TRatingIndicatorData *d = NodeData(node);
            d->id = ratingFieldInt(*q, u"id");
            d->id_group = ratingFieldInt(*q, u"id_group");
            d->title = ratingFieldText(*q, u"title");
            d->alias = ratingFieldText(*q, u"alias");
            d->name_for_report = ratingFieldText(*q, u"name_for_report");
            TField *w = q->FieldByName(u"weight");
            // The weight is held in hundredths, 0.25 as 25; a null weight becomes 0.
            d->weight = w->IsNull() ? 0 : xp::rating::toHundredths(w->AsFloat());
            d->sorting = ratingFieldInt(*q, u"sorting");
            d->calculated = ratingFieldInt(*q, u"calculated");
            d->value_type = ratingFieldInt(*q, u"value_type");
            d->range_min = ratingFieldNumber(*q, u"range_min");
            d->range_max = ratingFieldNumber(*q, u"range_max");
            d->description = ratingFieldText(*q, u"description");
            d->hint = ratingFieldText(*q, u"hint");
            d->top_level = ratingFieldBool(*q, u"top_level");
            d->auto_copy_period = ratingFieldInt(*q, u"auto_copy_period");
            d->period_calculated = ratingFieldInt(*q, u"period_calculated");
            d->lookforgrant = ratingFieldInt(*q, u"lookforgrant");
            d->cumulative = ratingFieldBool(*q, u"cumulative");
            d->forgrant = ratingFieldBool(*q, u"forgrant");
            d->degree_tree_id = ratingFieldInt(*q, u"degree_tree_id");
            d->degree_tree_id_group = ratingFieldInt(*q, u"degree_tree_id_group");
            d->Changed = false;
            d->ChildChanged = false;
            // Marks leaves with entered values. Such a node is painted green and cannot be
            // deleted, nor can a group above it; a group's own values do not count here.
            d->HasData = ratingFieldInt(*q, u"use_cnt") >= 1 && ratingFieldInt(*q, u"child_cnt") == 0;
            nodes << node;
        }
        PNode hint = nullptr;
        for (PNode node : nodes) {
            // Rows are sorted by id_group, so siblings follow one another and the last parent
            // found is usually the right one again, which spares a walk through the tree.
            PNode parent = FindNodeById(NodeData(node)->id_group, hint);
            if (!parent)
                continue;
            hint = parent;
            // A row naming itself or one of its descendants as parent stays
            // at the top level: the move would cut it off the tree.
            bool cycle = false;
            // Climbs from the future parent to the root; meeting the node itself means the parent
            // lies inside the node's own subtree.
            for (PNode p = parent; p; p = p->parent())
                if (p == node) {
                    cycle = true;
                    break;
                }
            if (cycle)
                continue;
            takeNode(node);
            // Appending keeps the order of the query, which sorts siblings by sorting and then
            // title.
            putNode(parent, -1, node);
            // The mark reaches the root in whatever order nodes are moved. If the parent is not
            // yet in its own place, it now carries the mark itself and passes it on when its turn
            // comes.
            if (NodeData(node)->lookforgrant == 1)
                MarkGrantUp(parent);
        }
    } catch (...) {
        // Both the update lock and the flag are undone before the error goes on; otherwise the
        // tree would stay frozen and ignore focus changes.
        IndicatorsTree->EndUpdate();
        m_treeChanging = false;
        throw;
    }
    IndicatorsTree->EndUpdate();
    m_treeChanging = false;
    ShowIndicator(nullptr);
}

void TRatingSchemaEditForm::SaveIndicators()
{
    QList<PNode> nodes;
    // Collects the nodes with each parent ahead of its children. The loop below depends on it: a
    // new group has received its id by the time its children need it as id_group.
    RenumberChildren(nullptr, &nodes, true);
    const qint32 schema = schemaId();
    // The 0 keeps the list from being empty, so an emptied tree deletes all indicators of the
    // schema.
    QStringList keep{QStringLiteral("0")};
    for (PNode n : nodes)
        if (NodeData(n)->id > 0)
            keep << QString::number(NodeData(n)->id);
    TxpDataModule &dm = dataModule();
    // Rows whose nodes were removed from the tree are deleted here; btnDeleteIndicatorClick itself
    // does not touch the database.
    dm.ExecuteSQL(xp::format(QStringLiteral("delete from personnel_indicators where schema=%0:d and id not in (%1:s); "),
                             {schema, keep.join(QLatin1Char(','))}));
    for (PNode n : nodes) {
        TRatingIndicatorData *d = NodeData(n);
        PNode parent = n->parent();
        const qint32 parentId = parent ? NodeData(parent)->id : 0;
        // Back from hundredths to the stored fraction: 25 becomes 0.25.
        const QString weight = FloatToSqlStr(d->weight / 100.0);
        if (d->id == 0) {
            QVariant id;
            dm.GetValueFromSQL(
                id, xp::format(QStringLiteral(
                                   "insert into personnel_indicators(schema, id_group, title, alias, name_for_report, "
                                   "weight, calculated, sorting, value_type, description, hint, range_min, range_max, "
                                   "top_level, auto_copy_period, period_calculated, cumulative, "
                                   "forgrant,degree_tree_id,degree_tree_id_group) values (%d, %d, %s, %s, %s, %s, %d, "
                                   "%d, %d, %s,%s, %s, %s, %s, %d, %d, %s, %s, %d, %d) returning id; "),
                               {schema, parentId, SqlStringLiteral(d->title), SqlStringLiteral(d->alias),
                                SqlStringLiteral(d->name_for_report), weight, d->calculated, d->sorting, d->value_type,
                                SqlStringLiteral(d->description), SqlStringLiteral(d->hint), ratingRangeSql(d->range_min),
                                ratingRangeSql(d->range_max), BoolToSqlStr(d->top_level), d->auto_copy_period,
                                d->period_calculated, BoolToSqlStr(d->cumulative), BoolToSqlStr(d->forgrant),
                                d->degree_tree_id, d->degree_tree_id_group}));
            // Kept in the node at once, for the children that follow in the list and so that the
            // next save updates the row.
            d->id = qint32(xp::varToInt64(id));
        } else if ((parent && NodeData(parent)->ChildChanged) || d->Changed || !parent) {
            // A nested node is written when it changed or when its parent has ChildChanged,
            // because a new, removed or moved sibling shifts the numbers of the others. Top-level
            // nodes have no parent to carry that flag and are written every time. The placeholders
            // are numbered, so the arguments need not follow the order of the columns:
            // name_for_report is number 18.
            dm.ExecuteSQL(xp::format(
                QStringLiteral("update personnel_indicators set  id_group=%2:d, title=%3:s, alias=%4:s, "
                               "name_for_report=%18:s, weight=%5:s, calculated=%6:d, sorting=%7:d, value_type=%8:d,  "
                               "description=%9:s, hint=%10:s, range_min=%11:s, range_max=%12:s, top_level=%13:s,  "
                               "auto_copy_period=%14:d, period_calculated=%15:d, cumulative=%16:s, forgrant=%17:s, "
                               "degree_tree_id=%19:d, degree_tree_id_group=%20:d  where schema=%0:d and id=%1:d; "),
                {schema, d->id, parentId, SqlStringLiteral(d->title), SqlStringLiteral(d->alias), weight,
                 d->calculated, d->sorting, d->value_type, SqlStringLiteral(d->description),
                 SqlStringLiteral(d->hint), ratingRangeSql(d->range_min), ratingRangeSql(d->range_max),
                 BoolToSqlStr(d->top_level), d->auto_copy_period, d->period_calculated, BoolToSqlStr(d->cumulative),
                 BoolToSqlStr(d->forgrant), SqlStringLiteral(d->name_for_report), d->degree_tree_id,
                 d->degree_tree_id_group}));
        }
        d->id_group = parentId;
    }
}

// Fills the panel from the node, or empties and disables it for null. PanelLoading is set
// throughout, since setting the controls fires the same signals as typing and would mark the
// indicator as edited.
void TRatingSchemaEditForm::ShowIndicator(PNode Node)
{
    PanelLoading = true;
    cbCalculation->clear();
    const bool locked = frozen();
    if (TRatingIndicatorData *d = NodeData(Node)) {
        // Having children decides how calculated is read: for a group it is the index of an
        // aggregate, for a leaf the id of a data source or 0 for manual entry.
        const bool group = IndicatorsTree->ChildCount(Node) > 0;
        cbShowTop->setChecked(d->top_level);
        if (group) {
            cbCalculation->addItems(ratingAggregateCaptions());
            cbCalculation->setCurrentIndex(d->calculated >= 0 && d->calculated < cbCalculation->count() ? d->calculated
                                                                                                       : 0);
        } else {
            cbCalculation->addItem(QStringLiteral("Ручной ввод"), 0);
            for (int i = 0; i < DataSources->Count(); ++i)
                cbCalculation->addItem(DataSources->Strings(i), DataSources->Objects(i));
            // Manual entry sits at index 0 with key 0 and the sources follow. A source id that is
            // not in the list gives -1 and is shown as manual entry.
            const int index = d->calculated != 0 ? cbCalculation->findData(d->calculated) : 0;
            cbCalculation->setCurrentIndex(index > 0 ? index : 0);
        }
        edtindicatorName->setText(d->title);
        edtShortName->setText(d->alias);
        edNameForReport->setText(d->name_for_report);
        edtDesc->setPlainText(d->description);
        edtHint->setPlainText(d->hint);
        cbValueType->setCurrentIndex(d->value_type >= 0 && d->value_type < cbValueType->count() ? d->value_type : -1);
        edtCoeff->setText(xp::format(QStringLiteral("%f"), {d->weight / 100.0}));
        edtMin->setText(ratingRangeText(d->range_min));
        edtMax->setText(ratingRangeText(d->range_max));
        for (QWidget *w : {static_cast<QWidget *>(edtindicatorName), static_cast<QWidget *>(edtShortName),
                           static_cast<QWidget *>(edNameForReport), static_cast<QWidget *>(edtDesc),
                           static_cast<QWidget *>(edtHint), static_cast<QWidget *>(edtCoeff),
                           static_cast<QWidget *>(edtMin), static_cast<QWidget *>(edtMax),
                           static_cast<QWidget *>(cbValueType)})
            ratingSetReadOnly(w, locked);
        // A group's values are computed from its children, so value type, range and period are
        // hidden; a leaf fed by a data source keeps type and range but has no period options.
        PanelIndManual->setVisible(!group);
        PeriodOptionsPanel->setVisible(!group && d->calculated == 0);
        cbPeriodMode->setCurrentIndex(d->period_calculated >= 0 && d->period_calculated < cbPeriodMode->count()
                                          ? d->period_calculated
                                          : -1);
        cbAutoFill->setCurrentIndex(d->auto_copy_period >= 0 && d->auto_copy_period < cbAutoFill->count()
                                        ? d->auto_copy_period
                                        : -1);
        cbCumulative->setChecked(d->cumulative);
        PanelIndicator->setEnabled(!locked);
        // Grant marks are ticked on leaves; a group gets its mark in the tree from what lies below
        // it.
        cbForGrant->setEnabled(!group);
        cbForGrant->setChecked(d->forgrant);
    } else {
        for (QLineEdit *e : {static_cast<QLineEdit *>(edtindicatorName), static_cast<QLineEdit *>(edtShortName),
                             static_cast<QLineEdit *>(edNameForReport), static_cast<QLineEdit *>(edtCoeff),
                             static_cast<QLineEdit *>(edtMin), static_cast<QLineEdit *>(edtMax)})
            e->clear();
        edtDesc->clear();
        edtHint->clear();
        cbShowTop->setChecked(false);
        cbCumulative->setChecked(false);
        cbValueType->setCurrentIndex(-1);
        cbPeriodMode->setCurrentIndex(-1);
        cbAutoFill->setCurrentIndex(-1);
        PanelIndManual->setVisible(false);
        PeriodOptionsPanel->setVisible(false);
        PanelIndicator->setEnabled(false);
        cbForGrant->setEnabled(false);
        cbForGrant->setChecked(false);
    }
    // Reset after the controls are filled, so the panel starts out as unchanged for this node.
    PanelChanged = false;
    PanelLoading = false;
}

bool TRatingSchemaEditForm::CheckIndicatorPanel()
{
    // The message goes to the status line and not into a dialog, as the check runs in the middle
    // of a focus change. A field that is hidden or disabled is not given the focus.
    auto refuse = [this](QWidget *W, const QString &Text) {
        if (W->isEnabled() && W->isVisible())
            W->setFocus();
        SetStatusText(Text);
        return false;
    };
    if (edtindicatorName->text().isEmpty())
        return refuse(edtindicatorName, QStringLiteral("Задайте наименование"));
    if (edtShortName->text().isEmpty())
        return refuse(edtShortName, QStringLiteral("Задайте краткое название"));
    SetStatusText(QString());
    return true;
}

// Copies the panel into the node and is the counterpart of ShowIndicator; the panel must belong to
// Node, or one indicator's values would land in another. For a frozen or a stipend schema it does
// nothing.
void TRatingSchemaEditForm::StoreIndicator(PNode Node)
{
    TRatingIndicatorData *d = NodeData(Node);
    if (!d || frozen() || cbStipend->isChecked())
        return;
    d->alias = edtShortName->text();
    d->title = edtindicatorName->text();
    d->name_for_report = edNameForReport->text();
    d->description = edtDesc->toPlainText();
    d->hint = edtHint->toPlainText();
    // Text that is no number counts as 1.0, that is 100 hundredths.
    d->weight = xp::rating::toHundredths(ratingTypedNumber(edtCoeff->text(), 1.0));
    d->top_level = cbShowTop->isChecked();
    // Both period values are cleared first, and the manual leaf alone sets them again. An
    // indicator that became a group or got a data source thus loses its old period settings.
    d->period_calculated = 0;
    d->auto_copy_period = 0;
    if (IndicatorsTree->ChildCount(Node) > 0) {
        d->calculated = cbCalculation->currentIndex();
        // A group always holds fractions and has no limits, whatever the hidden controls contain.
        d->value_type = 1;
        d->range_min = xp::varNull();
        d->range_max = xp::varNull();
    } else {
        d->calculated = qint32(GetSelectedKey(cbCalculation, 0));
        d->forgrant = cbForGrant->isChecked();
        if (d->calculated != 0) {
            d->cumulative = false;
        } else {
            d->period_calculated = cbPeriodMode->currentIndex();
            d->auto_copy_period = cbAutoFill->currentIndex();
            d->cumulative = cbCumulative->isChecked();
        }
        d->value_type = cbValueType->currentIndex();
        auto range = [](const QString &Text) -> QVariant {
            // An empty field means no limit and is kept as null, while text that cannot be read as
            // a number becomes a limit of 0.
            return Text.isEmpty() ? xp::varNull() : QVariant(ratingTypedNumber(Text, 0.0));
        };
        d->range_min = range(edtMin->text());
        d->range_max = range(edtMax->text());
    }
    // The values are copied on every call, but the node is marked for saving just when the user
    // changed something, so visiting an indicator does not cause an update.
    if (PanelChanged)
        MarkChanged(Node);
    PanelChanged = false;
    IndicatorsTree->InvalidateNode(Node);
}

// Flags the tree, the node and its parent. ChildChanged on the parent makes SaveIndicators rewrite
// all the siblings, whose numbers may have shifted. A null node flags the tree alone.
void TRatingSchemaEditForm::MarkChanged(PNode Node)
{
    m_treeTag = 1;
    if (TRatingIndicatorData *d = NodeData(Node))
        d->Changed = true;
    if (PNode p = Node ? Node->parent() : nullptr)
        NodeData(p)->ChildChanged = true;
}

// Numbers siblings from 1 in tree order. Collect receives each node before its descendants, the
// order in which SaveIndicators must insert them.
void TRatingSchemaEditForm::RenumberChildren(PNode Parent, QList<PNode> *Collect, bool Recurse)
{
    int n = 0;
    for (PNode c : ChildNodes(Parent)) {
        NodeData(c)->sorting = ++n;
        if (Collect)
            Collect->append(c);
        if (Recurse)
            RenumberChildren(c, Collect, Recurse);
    }
}

// Joins the sorting numbers from the root down, each led by a dot: the second child of the first
// top node gives .1.2. The numbers must be current, so RenumberChildren comes before it.
QString TRatingSchemaEditForm::IndicatorPath(PNode Node) const
{
    if (!Node)
        return QString();
    return IndicatorPath(Node->parent()) + QLatin1Char('.') + QString::number(NodeData(Node)->sorting);
}

// Stops at the first ancestor already marked, on the rule that whatever lies above a marked group
// is marked too or will be marked when that group is moved into place.
void TRatingSchemaEditForm::MarkGrantUp(PNode Node)
{
    for (PNode n = Node; n; n = n->parent()) {
        TRatingIndicatorData *d = NodeData(n);
        if (d->lookforgrant == 1)
            return;
        d->lookforgrant = 1;
    }
}

// Clears the groups and derives them again from the leaves. A plain clearing upwards would be
// wrong: unticking one of two marked leaves has to leave their group marked.
void TRatingSchemaEditForm::RecalcGrantMarks()
{
    for (PNode n = IndicatorsTree->GetFirst(); n; n = IndicatorsTree->GetNext(n))
        if (IndicatorsTree->ChildCount(n) > 0)
            NodeData(n)->lookforgrant = 0;
    for (PNode n = IndicatorsTree->GetFirst(); n; n = IndicatorsTree->GetNext(n))
        if (IndicatorsTree->ChildCount(n) == 0 && NodeData(n)->lookforgrant == 1 && n->parent())
            MarkGrantUp(n->parent());
}

PNode TRatingSchemaEditForm::FindNodeById(qint32 Id, PNode Hint) const
{
    // New nodes all have id 0, and a row without a parent has id_group 0, so 0 must not match a
    // node.
    if (Id == 0)
        return nullptr;
    if (Hint && NodeData(Hint)->id == Id)
        return Hint;
    for (PNode n = IndicatorsTree->GetFirst(); n; n = IndicatorsTree->GetNext(n))
        if (NodeData(n)->id == Id)
            return n;
    return nullptr;
}

// Looks through the node and its whole subtree and returns the first one with entered data, so
// that deleting a group cannot take such an indicator along unnoticed.
PNode TRatingSchemaEditForm::FindNodeWithData(PNode Node) const
{
    if (!Node)
        return nullptr;
    if (NodeData(Node)->HasData)
        return Node;
    for (PNode c : ChildNodes(Node))
        if (PNode found = FindNodeWithData(c))
            return found;
    return nullptr;
}

bool TRatingSchemaEditForm::CheckStipendYears()
{
    if (!cbStipend->isChecked())
        return true;
    QString years = CheckListBoxCheckedKeys(listYears);
    // With no year ticked the list would be empty and the in condition no valid SQL; 0 takes its
    // place.
    if (years.isEmpty())
        years = QStringLiteral("0");
    QString other;
    // Asks for other stipend schemas that claim one of the ticked years. The schema itself is left
    // out by its id, and an empty answer means there is no conflict.
    dataModule().GetStringFromSQL(
        other, xp::format(QStringLiteral("select string_agg(s.title || ' на год ' || y.name, ', ') from rating_schema s  "
                                         "join school_year y on y.xp_key=any(s.school_year) and y.xp_key in (%1:s) "
                                         "where stipend and id<>%0:d"),
                          {schemaId(), years}));
    if (other.isEmpty())
        return true;
    ShowWarning(QStringLiteral("Для расчета президентской стипендии по выбранным годам применяется другая схема: ") +
                other);
    return false;
}

// Goes through the tree depth first and stops at the first indicator without a title or short
// name. The selection moves to its parent, and the warning names what is missing.
bool TRatingSchemaEditForm::CheckIndicatorNames(PNode Parent)
{
    for (PNode c : ChildNodes(Parent)) {
        const TRatingIndicatorData *d = NodeData(c);
        QString text;
        if (d->title.isEmpty())
            text = QStringLiteral("не задано наименование");
        else if (d->alias.isEmpty())
            text = QStringLiteral("не задано краткое название");
        if (!text.isEmpty()) {
            selectOnly(c->parent());
            ShowWarning(text);
            return false;
        }
        if (!CheckIndicatorNames(c))
            return false;
    }
    return true;
}

bool TRatingSchemaEditForm::CheckGroupWeights(const QString &GroupName, PNode Group)
{
    const QList<PNode> children = ChildNodes(Group);
    if (children.isEmpty())
        return true;
    // Summed in whole hundredths, so the comparison with 100 is exact: groups of 30, 30 and 40
    // pass, while 60 and 30 are refused with a sum of 0.9.
    qint64 sum = 0;
    for (PNode c : children) {
        const TRatingIndicatorData *d = NodeData(c);
        if (IndicatorsTree->ChildCount(c) > 0) {
            // A nested group is checked by itself before its weight counts towards this one.
            if (!CheckGroupWeights(d->title, c))
                return false;
            sum += d->weight;
        } else if (d->weight == 0) {
            // A leaf without weight says nothing about how the group is weighted, so the loop goes
            // on to the next child.
            continue;
        } else {
            // The first leaf with a weight of its own ends the check with success: the sum of 1.0
            // is demanded where the weights are spread over subgroups, not where leaves carry
            // points.
            return true;
        }
    }
    if (sum == 100)
        return true;
    selectOnly(children.first());
    ShowWarning(xp::format(QStringLiteral("для группы %s сумма весов отличается от 1.0  - %f"),
                           {GroupName, double(sum) / 100.0}));
    return false;
}

// Runs on loading and whenever the status box changes, so the buttons follow the choice before it
// is saved. The stipend box is enabled for an approved schema alone.
void TRatingSchemaEditForm::EnableButtonsByStatus()
{
    const int s = cbStatus->currentIndex();
    const bool editable = s != 2 && s != 3;
    for (QWidget *b : {static_cast<QWidget *>(btnNewIndicator), static_cast<QWidget *>(btnToGroup),
                       static_cast<QWidget *>(btnDeleteIndicator), static_cast<QWidget *>(BtnUp),
                       static_cast<QWidget *>(btnDown), static_cast<QWidget *>(ImportButton)})
        b->setEnabled(editable);
    cbStipend->setEnabled(s == 2);
}

void TRatingSchemaEditForm::LockPanelControls(QWidget *Container)
{
    // Takes direct children one level at a time: controls are locked as a whole, without reaching
    // into their inner widgets, and plain containers such as PanelIndManual are entered by the
    // recursion below.
    for (QWidget *w : Container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
            // A plain combo box has no read-only state and is disabled instead, as the check boxes
            // are further down.
            if (qobject_cast<QComboBox *>(w) && !qobject_cast<TcxComboBox *>(w))
                w->setEnabled(false);
            else
                ratingSetReadOnly(w, true);
        } else if (qobject_cast<QCheckBox *>(w)) {
            w->setEnabled(false);
        } else if (!w->findChildren<QWidget *>().isEmpty()) {
            LockPanelControls(w);
        }
    }
}

// Walks down from the rows without a parent and gathers each row's sorting numbers in the array
// path. The array gives the printed number, such as 1.2, and also the order: arrays compare number
// by number, so 2 comes before 10, which text would reverse. An empty report name falls back to
// the title.
QString TRatingSchemaEditForm::BuildPrintQuery() const
{
    // The path of ids keeps rows that name each other from recursing forever.
    return xp::format(
        QStringLiteral("with recursive t as ( \r\n"
                       "  select i.id, i.id_group, coalesce(nullif(i.name_for_report,''), i.title) as title, i.weight, "
                       "coalesce(i.forgrant,false) as forgrant, 0 as level, array[coalesce(i.sorting,0)] as path, "
                       "array[i.id] as ids \r\n"
                       "  from personnel_indicators i where i.schema=%0:d and coalesce(i.id_group,0)=0 \r\n"
                       "  union all \r\n"
                       "  select c.id, c.id_group, coalesce(nullif(c.name_for_report,''), c.title), c.weight, "
                       "coalesce(c.forgrant,false), t.level+1, t.path || coalesce(c.sorting,0), t.ids || c.id \r\n"
                       "  from personnel_indicators c join t on c.id_group=t.id \r\n"
                       "  where c.schema=%0:d and not c.id=any(t.ids) \r\n"
                       ") \r\n"
                       "select t.id, t.id_group, t.title, t.weight, t.forgrant, t.level, "
                       "array_to_string(t.path,'.') as number, \r\n"
                       "  (select count(*) from personnel_indicators x where x.id_group=t.id) as cnt, \r\n"
                       "  row_number() over (order by t.path) as dNum \r\n"
                       "from t order by t.path"),
        {schemaId()});
}

// --- handlers

void TRatingSchemaEditForm::IndicatorsTreeGetText(PNode Node, int Column, QString &Text)
{
    const TRatingIndicatorData *d = NodeData(Node);
    if (!d)
        return;
    switch (Column) {
    case 0:
        Text = d->title;
        break;
    case 1:
        Text = xp::format(QStringLiteral("%f"), {d->weight / 100.0});
        break;
    case 2:
        // The delegate paints its check box over this text; the cell still holds it as 0 or 1.
        Text = QString::number(d->lookforgrant);
        break;
    default:
        break;
    }
}

void TRatingSchemaEditForm::IndicatorsTreeNewText(PNode Node, int Column, const QString &Text)
{
    // Stores the title and nothing else; IndicatorsTreeEdited marks the node afterwards.
    if (TRatingIndicatorData *d = NodeData(Node); d && Column == 0)
        d->title = Text;
}

void TRatingSchemaEditForm::IndicatorsTreeEditing(PNode, int Column, bool &Allowed)
{
    Allowed = Column == 0;
}

void TRatingSchemaEditForm::IndicatorsTreeEdited(PNode Node, int)
{
    MarkChanged(Node);
    // The panel's name field has to follow a title edited in the tree, because the next
    // StoreIndicator copies the field back and would restore the old title. PanelLoading keeps
    // this from counting as an edit in the panel.
    if (Node == m_focused) {
        const bool was = PanelLoading;
        PanelLoading = true;
        edtindicatorName->setText(NodeData(Node)->title);
        PanelLoading = was;
    }
}

void TRatingSchemaEditForm::IndicatorsTreeFreeNode(PNode Node)
{
    // Keeps m_focused from pointing at a freed node, which the next focus change would store the
    // panel into.
    if (Node == m_focused)
        m_focused = nullptr;
}

// Returns whether the focus may leave Old. The panel is checked first and stored second, so an
// incomplete panel never reaches the node by this path. With a frozen schema there is nothing to
// store and the move is free.
bool TRatingSchemaEditForm::IndicatorsTreeFocusChanging(PNode Old, PNode New)
{
    if (Old == New || !Old || frozen())
        return true;
    if (!CheckIndicatorPanel())
        return false;
    StoreIndicator(Old);
    return true;
}

void TRatingSchemaEditForm::IndicatorsTreeFocusChanged(PNode Node)
{
    if (Node)
        ShowIndicator(Node);
}

// Groups are grey, lighter with depth: 0x80 at the top level up to 0xF0 at the fifth, deeper ones
// uncoloured. Leaves with entered data are pale green, other leaves have no colour of their own.
QColor TRatingSchemaEditForm::IndicatorsTreeCellColor(PNode Node) const
{
    const TRatingIndicatorData *d = NodeData(Node);
    if (!d)
        return QColor();
    if (IndicatorsTree->ChildCount(Node) > 0) {
        int level = 0;
        for (PNode p = Node->parent(); p; p = p->parent())
            ++level;
        static const int greys[] = {0x80, 0xA0, 0xC0, 0xD0, 0xF0};
        return level < 5 ? QColor(greys[level], greys[level], greys[level]) : QColor();
    }
    // $D0FFD0 as the window system reads it ($BBGGRR).
    return d->HasData ? QColor(0xD0, 0xFF, 0xD0) : QColor();
}

QRect TRatingSchemaEditForm::StipendCheckRect(const QRect &CellRect, QWidget *Widget)
{
    QStyle *s = Widget ? Widget->style() : QApplication::style();
    const int w = s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Widget);
    const int h = s->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, Widget);
    // Four pixels from the left edge and centred in height: a box 14 high in a cell 20 high starts
    // 3 below the top.
    return QRect(CellRect.left() + 4, CellRect.top() + (CellRect.height() - h) / 2, w, h);
}

void TRatingSchemaEditForm::IndicatorsTreeAfterCellPaint(QPainter *Canvas, PNode Node, int Column,
                                                         const QRect &CellRect)
{
    const TRatingIndicatorData *d = NodeData(Node);
    if (!d || Column != 2)
        return;
    QStyleOptionButton opt;
    opt.initFrom(IndicatorsTree);
    opt.rect = StipendCheckRect(CellRect, IndicatorsTree);
    opt.state = QStyle::State_Enabled | (d->lookforgrant == 1 ? QStyle::State_On : QStyle::State_Off);
    // The area is filled a little wider than the box, to cover the 0 or 1 drawn there by the
    // delegate before this call.
    Canvas->fillRect(opt.rect.adjusted(-2, -1, 2, 1), IndicatorsTree->palette().base());
    IndicatorsTree->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, Canvas, IndicatorsTree);
}

void TRatingSchemaEditForm::PanelIndicatorExit()
{
    // Stores without the check for names, since leaving the panel is not refused; missing names
    // are caught on the next focus change or in ValidateData.
    if (PNode f = FocusedIndicator())
        StoreIndicator(f);
}

void TRatingSchemaEditForm::edtShortNameChange()
{
    // While ShowIndicator fills the controls the same signals arrive, and they must not count as
    // edits.
    if (!PanelLoading)
        PanelChanged = true;
}

void TRatingSchemaEditForm::cbCalculationChange()
{
    PNode f = FocusedIndicator();
    // The period options belong to a leaf with manual entry. The node has to be tested as well,
    // because index 0 of a group's list is an aggregate.
    PeriodOptionsPanel->setVisible(cbCalculation->currentIndex() == 0 && f && IndicatorsTree->ChildCount(f) == 0);
    if (!PanelLoading)
        PanelChanged = true;
}

void TRatingSchemaEditForm::cbForGrantClick()
{
    if (!PanelLoading)
        PanelChanged = true;
    if (PNode f = FocusedIndicator()) {
        // The mark shown in the tree changes at once and the groups above are derived again. The
        // stored value forgrant follows when StoreIndicator reads the box.
        NodeData(f)->lookforgrant = cbForGrant->isChecked() ? 1 : 0;
        RecalcGrantMarks();
        IndicatorsTree->viewport()->update();
    }
}

void TRatingSchemaEditForm::cbStatusChange()
{
    EnableButtonsByStatus();
}

// Places a blank indicator, gives it a name and focuses it. Its id of 0 makes SaveIndicators
// insert it.
void TRatingSchemaEditForm::newIndicator(PNode Parent, int Index)
{
    PNode node = addIndicatorNode(Parent, Index);
    TRatingIndicatorData *d = NodeData(node);
    *d = TRatingIndicatorData();
    // Null means no limits; the range is set explicitly after the record has been reset.
    d->range_min = xp::varNull();
    d->range_max = xp::varNull();
    // The numbers come first because the title is made from them: a second child under the first
    // top node is called Показатель.1.2.
    RenumberChildren(Parent, nullptr, false);
    d->title = QStringLiteral("Показатель") + IndicatorPath(node);
    MarkChanged(node);
    // Moving the focus stores the previous indicator's panel. If that panel lacks a name, the
    // focus goes back to it, and the new node stays in the tree.
    FocusIndicator(node);
    if (edtindicatorName->isEnabled() && edtindicatorName->isVisible())
        edtindicatorName->setFocus();
}

void TRatingSchemaEditForm::btnNewIndicatorClick()
{
    if (frozen())
        return;
    if (PNode f = FocusedIndicator()) {
        PNode parent = f->parent();
        const int index = parent ? parent->indexOfChild(f) : IndicatorsTree->indexOfTopLevelItem(f);
        // The new indicator becomes the next sibling of the focused one; without a focus it goes
        // to the end of the top level.
        newIndicator(parent, index + 1);
    } else {
        newIndicator(nullptr, -1);
    }
}

void TRatingSchemaEditForm::btnToGroupClick()
{
    if (frozen())
        return;
    // The new indicator becomes the last child of the focused one, which turns a leaf into a
    // group. Without a focus it is added at the top level.
    PNode f = FocusedIndicator();
    newIndicator(f, -1);
}

void TRatingSchemaEditForm::btnDeleteIndicatorClick()
{
    if (frozen())
        return;
    PNode f = FocusedIndicator();
    if (!f)
        return;
    // The whole subtree is searched, and the indicator that holds the data gets the focus, so the
    // user sees what prevents the deletion.
    if (PNode withData = FindNodeWithData(f)) {
        FocusIndicator(withData);
        ShowWarning(QStringLiteral("По показателю введены данные."));
        return;
    }
    // Done while the node still has its parent: the ChildChanged flag set there makes the save
    // write the new numbers of the remaining siblings.
    MarkChanged(f);
    PNode parent = f->parent();
    // The node goes with its panel: nothing is stored into it any more.
    m_focused = nullptr;
    // Deleting may move the focus and call the focus handler; with m_focused null it skips the
    // check and the storing of the old panel.
    IndicatorsTree->DeleteNode(f);
    RenumberChildren(parent, nullptr, false);
    PNode now = FocusedIndicator();
    // Brought in line with whatever the tree focuses now, then the panel is filled to match, or
    // emptied when nothing is left.
    m_focused = now;
    ShowIndicator(now);
}

// Swaps the focused indicator with the one Step (-1 above, +1 below) from
// it: the neighbour is the node that moves.
void TRatingSchemaEditForm::swapWithNeighbour(int Step)
{
    if (frozen())
        return;
    PNode f = FocusedIndicator();
    if (!f)
        return;
    PNode parent = f->parent();
    // The position among the siblings; the swap never crosses into another group.
    const int index = parent ? parent->indexOfChild(f) : IndicatorsTree->indexOfTopLevelItem(f);
    const int count = parent ? parent->childCount() : IndicatorsTree->topLevelItemCount();
    const int other = index + Step;
    if (index < 0 || other < 0 || other >= count)
        return;
    PNode neighbour = parent ? parent->child(other) : IndicatorsTree->topLevelItem(other);
    m_treeChanging = true;
    // The focused node stays put and the neighbour jumps over it, so focus and expansion are not
    // disturbed. Up from index 2: the neighbour leaves index 1, the focused node slides to 1 and
    // the neighbour goes in at 2. Down works the same way, with the neighbour coming from 3 to 2.
    takeNode(neighbour);
    putNode(parent, index, neighbour);
    m_treeChanging = false;
    // The sorting values are not changed here; SaveIndicators renumbers the tree, and these marks
    // make sure that it runs.
    MarkChanged(f);
    MarkChanged(neighbour);
}

void TRatingSchemaEditForm::BtnUpClick()
{
    swapWithNeighbour(-1);
}

void TRatingSchemaEditForm::btnDownClick()
{
    swapWithNeighbour(1);
}

void TRatingSchemaEditForm::btnSearchClick()
{
    const QString text = ind2search->text();
    if (text.isEmpty())
        return;
    const QString upper = text.toUpper();
    PNode f = FocusedIndicator();
    // Starts after the focused node and runs to the end without wrapping round, so pressing the
    // button again finds the next match. Both texts are put in upper case to ignore case.
    for (PNode n = f ? IndicatorsTree->GetNext(f) : IndicatorsTree->GetFirst(); n; n = IndicatorsTree->GetNext(n)) {
        if (NodeData(n)->title.toUpper().contains(upper)) {
            FocusIndicator(n);
            IndicatorsTree->setFocus();
            return;
        }
    }
    ShowWarning(QStringLiteral("Показатель не найден"));
}

void TRatingSchemaEditForm::btnPrintClick()
{
    // The report reads the stored rows, so a schema that was never saved has nothing to print, and
    // unsaved edits do not appear.
    if (IsNewRecord())
        return;
    if (GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Рейтинговая схема")) == QStringLiteral("Нет")) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    TxpDataModule &dm = dataModule();
    // Temporary tables last as long as the connection, so each is dropped first to let a second
    // print create it again.
    dm.ExecuteSQL(xp::format(QStringLiteral("drop table if exists tmp_schema; \r\ncreate temporary table tmp_schema as "
                                            "select %d as id; "),
                             {schemaId()}));
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_indicators; \r\ncreate temporary table tmp_indicators as \r\n") +
                  BuildPrintQuery());
    const bool stipendOnly = rptStipend->isChecked();
    if (stipendOnly) {
        // Each pass lifts the flag from children to their parents, one level at a time. A flagged
        // leaf at level 2 marks level 1 and then level 0, and the third pass finds nothing. The
        // condition on i.forgrant makes the loop end, as a row already flagged is not returned
        // again.
        for (;;) {
            QVariant v;
            dm.GetValueFromSQL(v, QStringLiteral("update tmp_indicators i set forgrant=c.forgrant from tmp_indicators c "
                                                 "where c.id_group=i.id and c.forgrant and not i.forgrant returning 1 "));
            if (xp::varIsEmptyOrNull(v))
                break;
        }
        // Possible just now: removing rows before the flags have climbed would drop the groups
        // that hold flagged indicators.
        dm.ExecuteSQL(QStringLiteral("delete from tmp_indicators where not forgrant"));
    }
    TxpMemParamManager params;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("mode"), stipendOnly ? 1 : 0);
    xp::ShowReportWithParam(QStringLiteral("Рейтинговая схема"), params);
}

// --- the exchange file

void TRatingSchemaEditForm::WriteIndicatorXml(PNode Node, QStringList &Lines) const
{
    // Writes one indicator and its subtree as lines of XML. There are three kinds: a group with
    // its aggregate, an indicator fed by a data source, and a manual one with type, range and
    // period. ReadIndicatorXml is the counterpart, so attribute names and defaults have to agree.
    const TRatingIndicatorData *d = NodeData(Node);
    const bool group = IndicatorsTree->ChildCount(Node) > 0;
    const bool manual = !group && d->calculated == 0;
    QString attrs;
    // Takes the value as it is, so free text has to be escaped by the caller.
    auto add = [&attrs](const char *Name, const QString &Value) {
        attrs += QString::fromLatin1(Name) + QStringLiteral("=\"") + Value + QStringLiteral("\" ");
    };
    if (!d->title.isEmpty())
        add("title", TXMLData::XmlEscapeValue(d->title));
    if (!d->alias.isEmpty())
        add("alias", TXMLData::XmlEscapeValue(d->alias));
    if (!d->name_for_report.isEmpty())
        add("NameForReport", TXMLData::XmlEscapeValue(d->name_for_report));
    if (d->sorting > 0)
        add("sorting", QString::number(d->sorting));
    // A weight of 1.0 is left out, and the reader assumes 1.0 when the attribute is missing.
    if (d->weight != 100)
        add("weight", TXMLData::FloatToDotText(d->weight / 100.0));
    if (d->top_level)
        add("top", QStringLiteral("1"));
    if (d->degree_tree_id != 0)
        add("degree_tree_id", QString::number(d->degree_tree_id));
    if (d->degree_tree_id_group != 0)
        add("degree_tree_id_group", QString::number(d->degree_tree_id_group));
    if (group) {
        if (d->calculated >= 0 && d->calculated < xp::rating::aggregateWords().size())
            add("aggregate", xp::rating::aggregateWords().at(d->calculated));
    } else if (!manual) {
        // A source this database no longer has cannot be named in the file.
        const int i = DataSources->IndexOfObject(d->calculated);
        if (i < 0)
            throw Exception(xp::format(QStringLiteral("Показатель \"%s\": не найден источник данных %d"),
                                       {d->title, d->calculated}));
        // The source goes out by name, since import looks it up by name in its own list of
        // sources.
        add("input", TXMLData::XmlEscapeValue(DataSources->Strings(i)));
    } else {
        add("input", QStringLiteral("manual"));
        if (d->value_type == 0)
            add("type", QStringLiteral("integer"));
        else if (d->value_type == 1)
            add("type", QStringLiteral("float"));
        if (!xp::varIsEmptyOrNull(d->range_min))
            add("range_from", TXMLData::FloatToDotText(d->range_min.toDouble()));
        if (!xp::varIsEmptyOrNull(d->range_max))
            add("range_to", TXMLData::FloatToDotText(d->range_max.toDouble()));
        // Left out for 0, which is also what the reader makes of a missing attribute.
        if (d->auto_copy_period > 0)
            add("fill", QString::number(d->auto_copy_period));
        if (d->forgrant)
            add("forgrant", QStringLiteral("true"));
        if (d->lookforgrant > 0)
            add("lookforgrant", QString::number(d->lookforgrant));
        if (d->cumulative)
            add("cumulative", QStringLiteral("1"));
        // A value outside the aggregates, such as 4 for manual entry, is written as none.
        add("period", d->period_calculated >= 0 && d->period_calculated < xp::rating::aggregateWords().size()
                          ? xp::rating::aggregateWords().at(d->period_calculated)
                          : QStringLiteral("none"));
    }
    // The element name carries the distinction: import reads a Block's aggregate and an
    // Indicator's input from it.
    const QString element = group ? QStringLiteral("Block") : QStringLiteral("Indicator");
    Lines << xp::format(QStringLiteral("<%s %s>"), {element, attrs});
    if (!d->description.isEmpty())
        Lines << xp::format(QStringLiteral("<description>%s</description> "), {TXMLData::XmlEscapeValue(d->description)});
    if (!d->hint.isEmpty())
        Lines << xp::format(QStringLiteral("<hint>%s</hint> "), {TXMLData::XmlEscapeValue(d->hint)});
    if (group) {
        Lines << QStringLiteral("<Content>");
        for (PNode c : ChildNodes(Node))
            WriteIndicatorXml(c, Lines);
        Lines << QStringLiteral("</Content>");
    }
    Lines << xp::format(QStringLiteral("</%s>"), {element});
}

QStringList TRatingSchemaEditForm::ExportLines() const
{
    // Edits still in the panel are taken over first, or the file would lack them. The method is
    // const, and storing changes the node's data, hence the cast.
    if (PNode f = FocusedIndicator())
        const_cast<TRatingSchemaEditForm *>(this)->StoreIndicator(f);
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    lines << xp::format(QStringLiteral("<QOVA_Rating_Schema title=\"%s\" status=\"%s\" stipend=\"%s\" exported=\"%s\">"),
                        {TXMLData::XmlEscapeValue(edTitle->text()), xp::rating::statusWord(cbStatus->currentIndex()),
                         TXMLData::BoolToLowerText(cbStipend->isChecked()),
                         TXMLData::DateTimeToXmlText(xp::dateTimeToDays(xp::now()))});
    const QString description = ratingTrim(edComment->toPlainText());
    if (!description.isEmpty())
        lines << xp::format(QStringLiteral("<description>%s</description>"), {TXMLData::XmlEscapeValue(description)});
    lines << QStringLiteral("<Content>");
    for (PNode n : ChildNodes(nullptr))
        WriteIndicatorXml(n, lines);
    lines << QStringLiteral("</Content>");
    lines << QStringLiteral("</QOVA_Rating_Schema>");
    return lines;
}

void TRatingSchemaEditForm::ExportButtonClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setNameFilters(xp::filterToNameFilters(RatingSchemaXmlFilter));
    dialog.selectFile(SafeFileName(edTitle->text()) + QStringLiteral(".xml"));
    const QString file = xp::runFileDialog(dialog);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // Built whole before the file is touched: a failure writes nothing.
    const QStringList lines = ExportLines();
    QByteArray bytes;
    // Encoded as UTF-8 to agree with the XML declaration, with CR LF after every line.
    for (const QString &l : lines)
        bytes += l.toUtf8() + "\r\n";
    QFile out(file);
    // A short write, for example on a full disk, is reported like a file that cannot be opened.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw Exception(xp::format(QStringLiteral("Не удалось записать файл %s"), {file}));
}

void TRatingSchemaEditForm::ReadIndicatorXml(const QDomElement &Element, PNode Parent)
{
    using namespace xp::rating;
    // Text and comments between the elements arrive here as null elements and are skipped.
    if (Element.isNull())
        return;
    const QString tag = Element.tagName();
    const bool block = tag == QLatin1String("Block");
    // An element with another name is skipped together with everything inside it.
    if (!block && tag != QLatin1String("Indicator"))
        return;
    PNode node = addIndicatorNode(Parent, -1);
    TRatingIndicatorData *d = NodeData(node);
    *d = TRatingIndicatorData();
    d->range_min = xp::varNull();
    d->range_max = xp::varNull();
    // The record has just been reset, so its id is 0 and the save inserts it; the two flags mark
    // it as unsaved.
    d->Changed = true;
    d->ChildChanged = true;
    d->title = Element.attribute(QStringLiteral("title"));
    d->alias = Element.attribute(QStringLiteral("alias"));
    d->name_for_report = Element.attribute(QStringLiteral("NameForReport"));
    d->top_level = Element.attribute(QStringLiteral("top")) == QLatin1String("1");
    d->sorting = intAttr(Element.attribute(QStringLiteral("sorting")));
    // A missing weight reads as 1.0, which is 100 hundredths, matching what export leaves out.
    d->weight = toHundredths(dotNumber(Element.attribute(QStringLiteral("weight")), 1.0));
    if (block) {
        d->calculated = wordIndex(Element.attribute(QStringLiteral("aggregate")), aggregateWords(), 0);
    } else {
        const QString type = Element.attribute(QStringLiteral("type"));
        d->value_type = type == QLatin1String("float") ? 1 : 0;
        if (Element.hasAttribute(QStringLiteral("input"))) {
            d->degree_tree_id = intAttr(Element.attribute(QStringLiteral("degree_tree_id")));
            d->degree_tree_id_group = intAttr(Element.attribute(QStringLiteral("degree_tree_id_group")));
            const QString input = Element.attribute(QStringLiteral("input"));
            if (input != QLatin1String("manual")) {
                const int i = DataSources->IndexOf(input);
                // Comparing the text again accepts nothing but the exact name, however loosely
                // IndexOf may match. A source unknown here leaves calculated at its default.
                if (i >= 0 && DataSources->Strings(i) == input)
                    d->calculated = qint32(xp::varToInt64(DataSources->Objects(i)));
            } else {
                d->auto_copy_period = intAttr(Element.attribute(QStringLiteral("fill")));
                // The mere presence of the attribute counts, whatever its value; export writes it
                // for marked indicators alone.
                if (Element.hasAttribute(QStringLiteral("forgrant")))
                    d->forgrant = true;
                d->lookforgrant = intAttr(Element.attribute(QStringLiteral("lookforgrant")));
                d->cumulative = intAttr(Element.attribute(QStringLiteral("cumulative"))) != 0;
                // The appended none has index 4, the manual entry of cbPeriodMode; a missing or
                // unknown word gives 0, the sum.
                d->period_calculated =
                    wordIndex(Element.attribute(QStringLiteral("period")), aggregateWords() + QStringList{QStringLiteral("none")}, 0);
            }
        }
        // An absent range stays unset; one that is no number reads as 1.
        for (auto [name, target] : {std::pair{"range_from", &d->range_min}, std::pair{"range_to", &d->range_max}}) {
            const QString attr = QString::fromLatin1(name);
            // Limits are rounded to whole numbers, so 4.6 comes in as 5.
            if (Element.hasAttribute(attr))
                *target = std::nearbyint(dotNumber(Element.attribute(attr), 1.0));
        }
    }
    const QDomElement description = Element.firstChildElement(QStringLiteral("description"));
    // Takes the first child node's text, and an element without content gives an empty string.
    if (!description.isNull())
        d->description = description.firstChild().nodeValue();
    const QDomElement hint = Element.firstChildElement(QStringLiteral("hint"));
    if (!hint.isNull())
        d->hint = hint.firstChild().nodeValue();
    const QDomElement content = Element.firstChildElement(QStringLiteral("Content"));
    // Without a Content element the first child is null and the loop does not run, which is how
    // the recursion ends at a leaf.
    for (QDomNode c = content.firstChild(); !c.isNull(); c = c.nextSibling())
        ReadIndicatorXml(c.toElement(), node);
}

void TRatingSchemaEditForm::readFromFile(const QString &FileName)
{
    // Declared here so that the document lasts as long as the elements taken from it.
    QDomDocument doc;
    const QDomElement root = xp::rating::readSchemaFile(FileName, doc);
    if (root.isNull())
        return;
    const QDomElement description = root.firstChildElement(QStringLiteral("description"));
    const QString text = description.isNull() ? QString() : description.text();
    if (!text.isEmpty() && Table->Active()) {
        // A field can be set just while the table is in edit or insert state.
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        Table->FieldByName(u"description")->SetAsString(text);
    }
    const QDomElement content = root.firstChildElement(QStringLiteral("Content"));
    if (content.isNull())
        return;
    // Focus handling is silenced while the nodes are created, and the flag is cleared on failure
    // too, before the error goes on.
    m_treeChanging = true;
    try {
        for (QDomNode c = content.firstChild(); !c.isNull(); c = c.nextSibling())
            ReadIndicatorXml(c.toElement(), nullptr);
    } catch (...) {
        m_treeChanging = false;
        throw;
    }
    m_treeChanging = false;
    // Without this SaveData would skip the tree and the imported indicators would not be stored.
    m_treeTag = 1;
    MarkModified();
}

void TRatingSchemaEditForm::ImportButtonClick()
{
    // Import needs an empty tree: the file's indicators are added at the top level and not merged
    // with existing ones. A frozen schema takes none.
    if (frozen() || IndicatorsTree->topLevelItemCount() > 0)
        return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(RatingSchemaXmlFilter));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    readFromFile(file);
}

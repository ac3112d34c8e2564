/*
 * Builds and runs the editor for announcements, articles, news and tasks, all kept in posts3, with
 * ParamText choosing the kind. The text is split over tabs: tab 0 is the text of the posts3 row,
 * and the later tabs are rows of post_parts. PartTexts, PartIds and Pictures run parallel to the
 * tabs, so code that adds, removes or moves a tab must change all three. Loading fills these lists
 * and the work table tmp_announcement; editing changes them in memory; saving writes the post
 * first, then parts, pictures and recipients, which need its key.
 */
#include "xpAnnouncementEditFormUnit.h"

#include "AnnouncementRecptUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "StringList.h"
#include "Streams.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Descriptions and masks alternate, split by "|", and the masks within one entry are split by ";".
// imgLoadClick passes the string through xp::filterToNameFilters, as QFileDialog takes its filters
// in another form.
const char *const kAnnouncementPictureFilter = "Изображения (*.png, *.jpg, *.jpeg)|*.png;*.jpg;*.jpeg|Файлы PNG (*.png)|*.png|"
                                               "Файлы JPG (*.jpg)|*.jpg|Файлы JPEG (*.jpeg)|*.jpeg";

// The name is built from the key of the post_parts row, not from the tab position, so moving a
// part to another place leaves its picture file valid. Part 12 gives part_picture_12.png; the main
// text uses picture.png instead.
QString announcementPartPicture(int PartId)
{
    return xp::format(QStringLiteral("part_picture_%d.png"), {qint32(PartId)});
}

// The reader is given no format, so it works out the type from the content and not from a file
// name. Bytes that can't be decoded give a null image, which callers test with isNull. The data is
// set before the buffer is opened because QBuffer ignores setData on an open device.
QImage announcementImage(const QByteArray &Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

// Gives 0 when no user information is present, so callers can put the result into SQL without a
// null test.
int announcementUserMid()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

TOnProgress announcementProgress()
{
    return [](QObject *Sender, const QString &Name, float Fraction, QObject *&Form) {
        TxpFindIndicatorForm::IndicatorProgress(Sender, Name, Fraction, Form);
    };
}

// Auto-default is turned off so that Enter pressed in an edit field of a dialog does not click one
// of these buttons.
TAdvGlowButton *announcementButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    b->setAutoDefault(false);
    return b;
}

TcxRxDBDateEdit *announcementDate(QWidget *Parent, TDataSource *Source, const char *Name, const char *Field)
{
    auto *e = new TcxRxDBDateEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetDataSource(Source);
    e->SetDataField(QString::fromLatin1(Field));
    return e;
}

// NameEdit and NameEdit1 are both made here and bound to the same field "name". They sit on
// different header panels, so the kind of publication decides which one is seen, and ValidateData
// has to choose between them when it sets the focus.
TcxDBTextEdit *announcementTitle(QWidget *Parent, TDataSource *Source, const char *Name)
{
    auto *e = new TcxDBTextEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetDataSource(Source);
    e->SetDataField(QStringLiteral("name"));
    e->SetMaxLength(120);
    return e;
}

} // namespace

// The base is built with TDeferredCreate, and FinishCreate is called at the end of this body. The
// widgets and FolderListing must exist before the overridden methods such as FormCreate touch
// them.
TxpAnnouncementEditForm::TxpAnnouncementEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{}), FolderListing(std::make_unique<TStringList>())
{
    setObjectName(QStringLiteral("xpAnnouncementEditForm"));
    UnitName = QStringLiteral("xpAnnouncementEditFormUnit");
    setWindowTitle(QStringLiteral("Объявление"));
    Table->SetTableName(QStringLiteral("posts3"));
    Table->KeyField = QStringLiteral("PostID");
    resize(980, 660);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(4, 4, 4, 4);

    // The header of an announcement: title, date and section.
    AnnouncePanel = new QFrame(ClientPanel);
    AnnouncePanel->setObjectName(QStringLiteral("AnnouncePanel"));
    auto *ag = new QGridLayout(AnnouncePanel);
    ag->setContentsMargins(0, 0, 0, 0);
    NameEdit = announcementTitle(AnnouncePanel, DataSource, "NameEdit");
    ag->addWidget(new QLabel(QStringLiteral("Заголовок"), AnnouncePanel), 0, 0);
    ag->addWidget(NameEdit, 0, 1, 1, 3);
    DateEdit = announcementDate(AnnouncePanel, DataSource, "DateEdit", "posted");
    ag->addWidget(new QLabel(QStringLiteral("Дата"), AnnouncePanel), 1, 0);
    ag->addWidget(DateEdit, 1, 1);
    TypeEdit = new TcxDBCombobox(AnnouncePanel);
    TypeEdit->setObjectName(QStringLiteral("TypeEdit"));
    TypeEdit->SetDataSource(DataSource);
    TypeEdit->SetDataField(QStringLiteral("section"));
    TypeEdit->setMinimumWidth(260);
    ag->addWidget(new QLabel(QStringLiteral("Раздел"), AnnouncePanel), 1, 2);
    ag->addWidget(TypeEdit, 1, 3);
    // Kept from the design; they have no function.
    Label2 = new QLabel(QStringLiteral("Предмет"), AnnouncePanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setVisible(false);
    PredmetEdit = new QWidget(AnnouncePanel);
    PredmetEdit->setObjectName(QStringLiteral("PredmetEdit"));
    PredmetEdit->setVisible(false);
    ag->setColumnStretch(3, 1);
    root->addWidget(AnnouncePanel);

    // The header of news and tasks: title and the fixed date.
    NewsPanel = new QFrame(ClientPanel);
    NewsPanel->setObjectName(QStringLiteral("NewsPanel"));
    auto *ng = new QGridLayout(NewsPanel);
    ng->setContentsMargins(0, 0, 0, 0);
    NameEdit1 = announcementTitle(NewsPanel, DataSource, "NameEdit1");
    ng->addWidget(new QLabel(QStringLiteral("Заголовок"), NewsPanel), 0, 0);
    ng->addWidget(NameEdit1, 0, 1);
    DateEdit1 = announcementDate(NewsPanel, DataSource, "DateEdit1", "posted");
    // For news and tasks the date is shown but can't be typed: NewData sets it to the current time
    // when the record is made.
    DateEdit1->setEnabled(false);
    ng->addWidget(new QLabel(QStringLiteral("Дата"), NewsPanel), 1, 0);
    ng->addWidget(DateEdit1, 1, 1, Qt::AlignLeft);
    ng->setColumnStretch(1, 1);
    NewsPanel->setVisible(false);
    root->addWidget(NewsPanel);

    // An article shows its title as the caption of its panel.
    ArticlePanel = new QGroupBox(ClientPanel);
    ArticlePanel->setObjectName(QStringLiteral("ArticlePanel"));
    ArticlePanel->setVisible(false);
    root->addWidget(ArticlePanel);

    // The parts: one tab each, the text and the picture of the current one.
    TabControl1 = new QTabBar(ClientPanel);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setExpanding(false);
    root->addWidget(TabControl1);
    auto *body = new QHBoxLayout;
    NewsText = new TcxMemo(ClientPanel);
    NewsText->setObjectName(QStringLiteral("NewsText"));
    body->addWidget(NewsText, 1);
    PicPanel = new QFrame(ClientPanel);
    PicPanel->setObjectName(QStringLiteral("PicPanel"));
    PicPanel->setFixedWidth(300);
    auto *pv = new QVBoxLayout(PicPanel);
    pv->setContentsMargins(0, 0, 0, 0);
    newsImage = new TcxImage(PicPanel);
    newsImage->setObjectName(QStringLiteral("newsImage"));
    newsImage->setProportional(true);
    newsImage->setCenter(true);
    newsImage->setStretch(true);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    imgLoad = PopupMenu1->addAction(QStringLiteral("Загрузить"));
    imgLoad->setObjectName(QStringLiteral("imgLoad"));
    imgClear = PopupMenu1->addAction(QStringLiteral("Очистить"));
    imgClear->setObjectName(QStringLiteral("imgClear"));
    newsImage->setPopupMenu(PopupMenu1);
    newsImage->loaded();
    pv->addWidget(newsImage, 1);
    Label6 = new QLabel(QStringLiteral("Откройте контекстное меню для выбора изображения"), PicPanel);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setWordWrap(true);
    pv->addWidget(Label6);
    body->addWidget(PicPanel);
    root->addLayout(body, 1);

    // The part buttons; the rename button moves beside the delete button.
    auto *parts = new QWidget(ClientPanel);
    parts->setObjectName(QStringLiteral("PartsPanel"));
    // This panel gets no layout, because PlaceRenameButton sets the positions of its buttons by
    // hand. Nothing would then give it a height, so a minimum of 40 is set to hold the buttons,
    // which are 28 high.
    parts->setMinimumHeight(40);
    AddPart = announcementButton(parts, "AddPart", QStringLiteral("Добавить раздел"));
    DeletePart = announcementButton(parts, "DeletePart", QStringLiteral("Удалить раздел"));
    btnRenamePart = announcementButton(parts, "btnRenamePart", QStringLiteral("Переименовать раздел"));
    PartUp = announcementButton(parts, "PartUp", QStringLiteral("◄"));
    PartUp->setToolTip(QStringLiteral("Переместить вперед"));
    PartDown = announcementButton(parts, "PartDown", QStringLiteral("►"));
    PartDown->setToolTip(QStringLiteral("Переместить назад"));
    OrderLabel = new QLabel(QStringLiteral("Изменить порядок\r\nразделов").replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parts);
    OrderLabel->setObjectName(QStringLiteral("OrderLabel"));
    for (TAdvGlowButton *b : {DeletePart, btnRenamePart})
        b->resize(170, 28);
    PartUp->resize(32, 28);
    PartDown->resize(32, 28);
    root->addWidget(parts);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(AddPart);
    addRow->addStretch(1);
    root->addLayout(addRow);

    // Public or service, the public period and the recipients.
    Panel3 = new QFrame(ClientPanel);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *ph = new QHBoxLayout(Panel3);
    ph->setContentsMargins(0, 0, 0, 0);
    rbPublic = new TcxRadioButton(Panel3);
    rbPublic->setObjectName(QStringLiteral("rbPublic"));
    rbPublic->setText(QStringLiteral("Публичное"));
    // Checked before the signals are connected further down, so this default does not run
    // rbPublicChange.
    rbPublic->setChecked(true);
    rbService = new TcxRadioButton(Panel3);
    rbService->setObjectName(QStringLiteral("rbService"));
    rbService->setText(QStringLiteral("Служебное"));
    lblPublicFrom = new QLabel(QStringLiteral("видно с"), Panel3);
    lblPublicFrom->setObjectName(QStringLiteral("lblPublicFrom"));
    dePublicDateFrom = announcementDate(Panel3, DataSource, "dePublicDateFrom", "public_date_from");
    lblPublicTo = new QLabel(QStringLiteral("по"), Panel3);
    lblPublicTo->setObjectName(QStringLiteral("lblPublicTo"));
    dePublicDateTo = announcementDate(Panel3, DataSource, "dePublicDateTo", "public_date_to");
    bSelectRecipients = announcementButton(Panel3, "bSelectRecipients", QStringLiteral("Выбрать получателей"));
    bSelectRecipients->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(rbPublic), static_cast<QWidget *>(rbService),
                       static_cast<QWidget *>(lblPublicFrom), static_cast<QWidget *>(dePublicDateFrom),
                       static_cast<QWidget *>(lblPublicTo), static_cast<QWidget *>(dePublicDateTo),
                       static_cast<QWidget *>(bSelectRecipients)})
        ph->addWidget(w);
    ph->addStretch(1);
    root->addWidget(Panel3);

    // The bottom panel: the base's save and cancel, then ours.
    SaveButton->setCaption(QStringLiteral("Сохранить черновик"));
    bSaveSend = announcementButton(BottomPanel, "bSaveSend", QStringLiteral("Сохранить и отправить"));
    bRecipients = announcementButton(BottomPanel, "bRecipients", QStringLiteral("Список получателей"));
    bRecipients->setVisible(false);
    bPrint = announcementButton(BottomPanel, "bPrint", QStringLiteral("Печать"));
    // Each insert goes to position 0 and pushes the earlier ones to the right, so the calls stand
    // in reverse order. The result is bSaveSend, bRecipients, bPrint and then the buttons that
    // were already in the layout.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, bPrint);
        bottom->insertWidget(0, bRecipients);
        bottom->insertWidget(0, bSaveSend);
    }

    // Makes a slot that runs a member method inside Guard under the given name. The slot keeps the
    // bare pointer Name and reads it at each click, so only string literals or other text that
    // outlives the form may be passed.
    auto guard = [this](const char *Name, void (TxpAnnouncementEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    // QTabBar reports a change only after the new tab has become current, so storing the old tab
    // and loading the new one both hang on this one signal. TabControl1Changing must run first: it
    // saves the editor into the tab recorded in m_shownTab, and TabControl1Change then overwrites
    // the editor. m_switching mutes the signal while code itself adds, removes or selects tabs.
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int) {
        if (m_switching)
            return;
        Guard(QStringLiteral("TabControl1Changing"), [this] { TabControl1Changing(); });
        Guard(QStringLiteral("TabControl1Change"), [this] { TabControl1Change(); });
    });
    // This fires on every change of the text, not when the field loses the focus, so the current
    // entry of PartTexts follows the typing. Code that fills the memo for another tab has to block
    // the signal or set the index first.
    connect(NewsText, &QPlainTextEdit::textChanged, this, guard("NewsTextEditingDone", &TxpAnnouncementEditForm::NewsTextEditingDone));
    connect(AddPart, &QAbstractButton::clicked, this, guard("AddPartClick", &TxpAnnouncementEditForm::AddPartClick));
    connect(DeletePart, &QAbstractButton::clicked, this, guard("DeletePartClick", &TxpAnnouncementEditForm::DeletePartClick));
    connect(btnRenamePart, &QAbstractButton::clicked, this, guard("btnRenamePartClick", &TxpAnnouncementEditForm::btnRenamePartClick));
    connect(PartUp, &QAbstractButton::clicked, this, guard("PartUpClick", &TxpAnnouncementEditForm::PartUpClick));
    connect(PartDown, &QAbstractButton::clicked, this, guard("PartDownClick", &TxpAnnouncementEditForm::PartDownClick));
    connect(imgLoad, &QAction::triggered, this, guard("imgLoadClick", &TxpAnnouncementEditForm::imgLoadClick));
    connect(imgClear, &QAction::triggered, this, guard("imgClearClick", &TxpAnnouncementEditForm::imgClearClick));
    // A switch between the two radio buttons emits toggled twice, once for the button going off
    // and once for the one going on. The test of On lets just the handler of the newly checked
    // button run.
    connect(rbPublic, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            Guard(QStringLiteral("rbPublicChange"), [this] { rbPublicChange(); });
    });
    connect(rbService, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            Guard(QStringLiteral("rbServiceChange"), [this] { rbServiceChange(); });
    });
    connect(bSelectRecipients, &QAbstractButton::clicked, this,
            guard("bSelectRecipientsClick", &TxpAnnouncementEditForm::bSelectRecipientsClick));
    connect(bRecipients, &QAbstractButton::clicked, this, guard("bRecipientsClick", &TxpAnnouncementEditForm::bRecipientsClick));
    connect(bSaveSend, &QAbstractButton::clicked, this, guard("bSaveSendClick", &TxpAnnouncementEditForm::bSaveSendClick));
    connect(bPrint, &QAbstractButton::clicked, this, guard("bPrintClick", &TxpAnnouncementEditForm::bPrintClick));
    FinishCreate();
}

TxpAnnouncementEditForm::~TxpAnnouncementEditForm() = default;

// The reverse of PostFolder: the pattern accepts the whole path "posts\15\" and captures 15. Both
// must change together if the folder layout changes.
int TxpAnnouncementEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^posts\\\\(\\d+)\\\\$"), Path);
}

QString TxpAnnouncementEditForm::PostFolder(int PostId)
{
    return xp::format(QStringLiteral("posts\\%d\\"), {qint32(PostId)});
}

// Gives tab 0 its caption for a new record, and for a stored one whose main_page_header is null.
// An unknown kind falls through to the general caption.
QString TxpAnnouncementEditForm::DefaultPageCaption(const QString &Kind)
{
    if (Kind == QLatin1String("post"))
        return QStringLiteral("Текст объявления");
    if (Kind == QLatin1String("article"))
        return QStringLiteral("Текст статьи");
    if (Kind == QLatin1String("news"))
        return QStringLiteral("Текст новости");
    if (Kind == QLatin1String("military_task"))
        return QStringLiteral("Текст задачи");
    return QStringLiteral("Текст");
}

// The key in the table comes first, because a record that has just been inserted can have its key
// there while ID does not yet stand for it. Without a positive key there, a new record gives 0 and
// an existing one falls back to ID. SaveParts and SaveRecipients rely on this after the base has
// saved.
int TxpAnnouncementEditForm::postId() const
{
    TField *key = Table->Active() ? Table->FindField(QStringLiteral("postid")) : nullptr;
    if (key && !key->IsNull() && key->AsInteger() > 0)
        return key->AsInteger();
    return IsNewRecord() ? 0 : int(xp::varToInt64(ID));
}

// Looks in the directory listing fetched by LoadParts, so it answers without asking the server
// again. The name must match exactly, including case.
bool TxpAnnouncementEditForm::listed(const QString &Name) const
{
    for (int i = 0; i < FolderListing->Count(); ++i)
        if (FolderListing->Strings(i) == Name)
            return true;
    return false;
}

// --- creating and showing

void TxpAnnouncementEditForm::FormCreate()
{
    // Starts with one tab and one entry in each parallel list, so the handlers find a valid index
    // 0 before a record is loaded. PartIds holds 0 because the main text has no row in post_parts.
    TxpEditForm::FormCreate();
    PartTexts = QStringList{QString()};
    PartIds = QList<int>{0};
    Pictures = QList<QByteArray>{QByteArray()};
    FolderListing->Clear();
    // Adding the first tab or removing the current one makes QTabBar emit currentChanged. Without
    // the flag the handlers would run while tabs and lists disagree in length.
    m_switching = true;
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    TabControl1->addTab(QStringLiteral("Текст объявления"));
    m_switching = false;
    m_shownTab = 0;
}

void TxpAnnouncementEditForm::FormShow()
{
    TxpEditForm::FormShow();
    const bool news = ParamText == QLatin1String("news") || ParamText == QLatin1String("military_task");
    // For an unknown ParamText the panels and the window title stay as they were.
    if (isPost() || ParamText == QLatin1String("article") || news) {
        AnnouncePanel->setVisible(isPost());
        ArticlePanel->setVisible(ParamText == QLatin1String("article"));
        NewsPanel->setVisible(news);
        if (isPost())
            setWindowTitle(QStringLiteral("Объявление"));
        else if (ParamText == QLatin1String("article"))
            setWindowTitle(QStringLiteral("Статья"));
        else if (ParamText == QLatin1String("news"))
            setWindowTitle(QStringLiteral("Новость"));
        else
            setWindowTitle(QStringLiteral("Задача"));
    }
    // With just the main text there is nothing to delete. The other buttons are placed relative to
    // DeletePart, so they have to be moved again once it is hidden.
    if (TabControl1->count() <= 1) {
        DeletePart->setVisible(false);
        PlaceRenameButton();
    }
}

void TxpAnnouncementEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // Kinds other than a post have no recipients and no sending, so those controls disappear, and
    // the author and sent rules below do not apply to them.
    if (!isPost()) {
        Panel3->setVisible(false);
        bSaveSend->setVisible(false);
        bRecipients->setVisible(false);
        SaveButton->setCaption(QStringLiteral("Сохранить"));
        return;
    }
    // An existing announcement can be edited just by its author and just until it is sent. A
    // sended value above 0 marks it as sent; SaveData writes the id of the sending user there.
    if (!IsNewRecord() && Table->Active()) {
        const int author = xp::fieldInt(*Table, "mid");
        const int sended = xp::fieldInt(*Table, "sended");
        if (author != announcementUserMid() || sended > 0) {
            ReadOnly = true;
            // An open edit is dropped before the table is made read-only, so no half-changed
            // record is left in it.
            if (Table->State() != dsBrowse)
                Table->Cancel();
            Table->ReadOnly = true;
        }
    }
    const bool editable = !ReadOnly;
    for (QWidget *w : {static_cast<QWidget *>(TypeEdit), static_cast<QWidget *>(bSaveSend),
                       static_cast<QWidget *>(bSelectRecipients), static_cast<QWidget *>(AddPart),
                       static_cast<QWidget *>(DeletePart), static_cast<QWidget *>(btnRenamePart),
                       static_cast<QWidget *>(PartUp), static_cast<QWidget *>(PartDown), static_cast<QWidget *>(NewsText),
                       static_cast<QWidget *>(rbPublic), static_cast<QWidget *>(rbService),
                       static_cast<QWidget *>(NameEdit), static_cast<QWidget *>(DateEdit)})
        w->setEnabled(editable);
    // The menu entries are actions and not widgets, so the loop above can't take them.
    imgLoad->setEnabled(editable);
    imgClear->setEnabled(editable);
    Label6->setVisible(editable);
    // The recipients of a service announcement can always be looked at.
    if (Table->Active() && xp::fieldInt(*Table, "announcment_type") == 0)
        bSelectRecipients->setEnabled(true);
}

// --- loading

void TxpAnnouncementEditForm::NewData()
{
    // The tab is made before the fields are filled, because main_page_header takes its first value
    // from the caption of tab 0.
    TxpEditForm::NewData();
    AnnouncePanel->setVisible(true);
    ArticlePanel->setVisible(false);
    m_switching = true;
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    TabControl1->addTab(DefaultPageCaption(ParamText));
    m_switching = false;
    PartTexts = QStringList{QString()};
    PartIds = QList<int>{0};
    ClearPictures();
    Pictures = QList<QByteArray>{QByteArray()};
    // Fields are written only while the table is inserting. News and tasks get their fixed cid
    // here; the other kinds leave cid as the base set it up.
    if (Table->State() == dsInsert) {
        const QDateTime now = xp::now();
        if (ParamText == QLatin1String("news"))
            Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(-30);
        else if (ParamText == QLatin1String("military_task"))
            Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(-50);
        Table->FieldByName(QStringLiteral("name"))->SetAsString(QString());
        Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(announcementUserMid());
        // DateEdit shows now: the post date of every new publication.
        Table->FieldByName(QStringLiteral("posted"))->SetAsVariant(now);
        Table->FieldByName(QStringLiteral("main_page_header"))->SetAsString(TabControl1->tabText(0));
    }
    m_shownTab = 0;
    // selectTab changes the index but not the editor, so the memo and the picture are emptied by
    // hand right after it. By then PartTexts holds one empty entry and index 0 is current, so the
    // textChanged signal from clear can't harm another part.
    selectTab(0);
    NewsText->clear();
    ShowPicture(QByteArray());
    LoadRecipientsWork();
    FillSections();
}

void TxpAnnouncementEditForm::LoadData()
{
    // The order matters: tab 0 and its list entries come first, LoadParts appends the rest behind
    // them, and TabControl1Change fills the editor last, when the lists are complete.
    TxpEditForm::LoadData();
    m_switching = true;
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    m_switching = false;
    FillSections();
    ArticlePanel->setTitle(ApplyVocabulary(xp::fieldText(*Table, "name")));
    PartTexts.clear();
    PartIds.clear();
    TField *header = Table->FieldByName(QStringLiteral("main_page_header"));
    m_switching = true;
    TabControl1->addTab(header->IsNull() ? DefaultPageCaption(ParamText) : header->AsString());
    m_switching = false;
    PartTexts << xp::fieldText(*Table, "text");
    PartIds << 0;
    LoadRecipientsWork();
    if (xp::fieldInt(*Table, "announcment_type") != 0) {
        // The handler is called directly as well, because setChecked emits nothing if the button
        // is already checked, and the dates and recipient buttons would then keep the state of the
        // previous record. LoadRecipientsWork has run before this, so tmp_announcement exists if
        // the handler needs it.
        rbPublic->setChecked(true);
        rbPublicChange();
    } else {
        rbService->setChecked(true);
        rbServiceChange();
        bSelectRecipients->setEnabled(true);
    }
    LoadParts();
    m_shownTab = 0;
    selectTab(0);
    TabControl1Change();
}

// The directory listing goes with the pictures, since both belong to one record. Pictures is left
// empty, so the caller must add an entry for tab 0 and then one for each further tab.
void TxpAnnouncementEditForm::ClearPictures()
{
    Pictures.clear();
    FolderListing->Clear();
}

void TxpAnnouncementEditForm::downloadPicture(const QString &Name, QByteArray &Bytes)
{
    TMemoryStream stream;
    dataModule().DownloadFileToStream(PostFolder(postId()) + Name, stream, announcementProgress());
    Bytes = stream.Bytes();
}

// Expects tab 0 and its entries in PartTexts and PartIds to be there already, and appends one tab
// and one entry per list for each row. Rows with ids 11 and 12 give PartIds 0, 11, 12 and four-way
// agreement between tabs, texts, ids and pictures at index 0 to 2.
void TxpAnnouncementEditForm::LoadParts()
{
    ClearPictures();
    const int post = postId();
    dataModule().qdmConnection()->GetDirectoryListing(PostFolder(post), *FolderListing);
    QByteArray main;
    // The listing is checked first so that a download is started only for a file that is there. An
    // empty entry is added in the other case, because leaving it out would shift the pictures of
    // all later tabs.
    if (listed(QStringLiteral("picture.png")))
        downloadPicture(QStringLiteral("picture.png"), main);
    Pictures << main;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select id, content, header from post_parts where post=%d order by sorting"), {qint32(post)}));
    m_switching = true;
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = xp::fieldInt(*q, "id");
        TabControl1->addTab(xp::fieldText(*q, "header"));
        PartTexts << xp::fieldText(*q, "content");
        PartIds << id;
        QByteArray picture;
        if (listed(announcementPartPicture(id)))
            downloadPicture(announcementPartPicture(id), picture);
        Pictures << picture;
    }
    m_switching = false;
}

// Rebuilds the work table for this record, so choices left from an earlier record are gone. A new
// record starts with no rows, an existing one with its stored recipients. The table is temporary
// and so lives in one database session: the picker and SaveRecipients must use the same
// connection.
void TxpAnnouncementEditForm::LoadRecipientsWork()
{
    QString sql = QStringLiteral("DROP TABLE IF EXISTS tmp_announcement; \r\nCREATE TEMPORARY table tmp_announcement ( \r\n"
                                 "  mid int, \r\n  title varchar, \r\n  gid int); ");
    if (!IsNewRecord())
        sql += QStringLiteral("\r\n")
               + xp::format(QStringLiteral("INSERT INTO tmp_announcement (mid, title, gid) \r\n"
                                           "SELECT r.mid, CONCAT_WS(', ', xp_f_get_mid_fio(r.mid, 0), p.name), r.gid \r\n"
                                           "FROM announcement_recipients r \r\n"
                                           "LEFT JOIN xp_personal_file pf ON pf.mid = r.mid \r\n"
                                           "LEFT JOIN positions p ON p.pid = pf.\"Position\" \r\n"
                                           "WHERE r.announcement = %d; "),
                            {qint32(postId())});
    dataModule().ExecuteSQL(sql);
}

// Offers the sections the current user has already used in posts3, each once thanks to the
// grouping. The list is cleared first because this runs for every record loaded or created.
void TxpAnnouncementEditForm::FillSections()
{
    TypeEdit->Items().Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select section from posts3 where mid = %d group by section order by section "), {qint32(announcementUserMid())}));
    for (q->First(); !q->Eof(); q->Next())
        TypeEdit->Items().Add(xp::fieldText(*q, "section"));
}

// --- tabs and pictures

void TxpAnnouncementEditForm::selectTab(int Index)
{
    // Selects a tab without running the handlers, so the editor still shows the old text and
    // picture afterwards. The caller has to fill it, usually through TabControl1Change. An empty
    // tab bar reports -1, which is recorded as 0.
    m_switching = true;
    TabControl1->setCurrentIndex(Index);
    m_switching = false;
    m_shownTab = TabControl1->currentIndex() < 0 ? 0 : TabControl1->currentIndex();
}

// Keeps the original bytes in m_shownPicture beside the decoded image, so saving uploads the file
// as it was read and does not encode it again. A JPEG thus keeps its content under a .png name,
// and announcementImage still reads it by content. The lists are not touched here:
// TabControl1Changing copies the picture into Pictures.
void TxpAnnouncementEditForm::ShowPicture(const QByteArray &Bytes)
{
    const QImage image = Bytes.isEmpty() ? QImage() : announcementImage(Bytes);
    m_shownPicture = image.isNull() ? QByteArray() : Bytes;
    newsImage->setPicture(image);
    newsImage->setVisible(!image.isNull());
}

// Stores the editor into the tab it was filled from. That index comes from m_shownTab, because the
// tab bar may already point to the new tab. On a move from tab 1 to tab 2 the text goes into
// PartTexts[1], and m_shownTab then becomes 2. Besides the tab signal, it is called before adding,
// moving and saving, as a newly loaded picture reaches Pictures only here.
void TxpAnnouncementEditForm::TabControl1Changing()
{
    const int i = m_shownTab;
    if (i < 0 || i >= PartTexts.size())
        return;
    PartTexts[i] = NewsText->toPlainText();
    if (newsImage->HasPicture() && !m_shownPicture.isEmpty()) {
        Pictures[i] = m_shownPicture;
        newsImage->setVisible(true);
    } else {
        Pictures[i].clear();
    }
    m_shownTab = TabControl1->currentIndex() < 0 ? 0 : TabControl1->currentIndex();
}

// Fills the editor from the lists and overwrites what it shows, so unsaved changes must be stored
// with TabControl1Changing first.
void TxpAnnouncementEditForm::TabControl1Change()
{
    const int i = TabControl1->currentIndex() < 0 ? 0 : TabControl1->currentIndex();
    m_shownTab = i;
    // Tab 0 is the text of the post itself, so it offers no delete button. With three tabs, tab 0
    // shows only PartDown, tab 1 both arrows and tab 2 only PartUp; a read-only record shows
    // neither.
    DeletePart->setVisible(i > 0);
    PartUp->setVisible(!ReadOnly && i >= 1);
    PartDown->setVisible(!ReadOnly && i < TabControl1->count() - 1);
    {
        // Loading text is not an edit, so the signal is blocked and NewsTextEditingDone does not
        // write it back.
        const QSignalBlocker block(NewsText);
        NewsText->setPlainText(i < PartTexts.size() ? PartTexts.at(i) : QString());
    }
    ShowPicture(QByteArray());
    if (i < Pictures.size() && !Pictures.at(i).isEmpty())
        ShowPicture(Pictures.at(i));
    PlaceRenameButton();
}

void TxpAnnouncementEditForm::NewsTextEditingDone()
{
    const int i = TabControl1->currentIndex();
    if (i >= 0 && i < PartTexts.size())
        PartTexts[i] = NewsText->toPlainText();
}

// An empty answer adds nothing. The new tab goes to the end but is not selected; TabControl1Change
// is called to refresh the buttons, as the former last tab can now move down. PartIds gets 0,
// which tells SaveParts to insert a row.
void TxpAnnouncementEditForm::AddPartClick()
{
    const QString caption = InputText(QString(), QString(), QString());
    if (caption.isEmpty())
        return;
    TabControl1Changing();
    m_switching = true;
    TabControl1->addTab(caption);
    m_switching = false;
    PartTexts << QString();
    PartIds << 0;
    Pictures << QByteArray();
    TabControl1Change();
}

// TabControl1Changing is left out on purpose here: it would store the editor, which holds the text
// of the removed part. Removal happens in memory alone, and the row goes when SaveParts deletes
// the ids that are no longer kept.
void TxpAnnouncementEditForm::DeletePartClick()
{
    if (TabControl1->count() <= 1)
        return;
    const int i = TabControl1->currentIndex();
    if (i < 0)
        return;
    PartTexts.removeAt(i);
    PartIds.removeAt(i);
    Pictures.removeAt(i);
    m_switching = true;
    TabControl1->removeTab(i);
    m_switching = false;
    // Qt picks the next current tab on removal. Its index is recorded by hand because the muted
    // signal did not do so.
    m_shownTab = TabControl1->currentIndex();
    TabControl1Change();
}

void TxpAnnouncementEditForm::btnRenamePartClick()
{
    if (ReadOnly)
        return;
    const int i = TabControl1->currentIndex();
    const QString caption = InputText(QString(), QString(), TabControl1->tabText(i));
    if (!caption.isEmpty())
        TabControl1->setTabText(i, caption);
}

// Exchanges caption, text, id and picture of two tabs and follows the moved part. With ids 0, 11,
// 12, moving the last tab up calls swapTabs(2, 1) and gives 0, 12, 11; SaveParts then writes
// sorting 1 for row 12 and 2 for row 11. A swap with tab 0 moves id 0 to tab 1, so saving inserts
// a new row there and deletes the old one.
void TxpAnnouncementEditForm::swapTabs(int From, int To)
{
    TabControl1Changing();
    const QString caption = TabControl1->tabText(From);
    TabControl1->setTabText(From, TabControl1->tabText(To));
    TabControl1->setTabText(To, caption);
    PartTexts.swapItemsAt(From, To);
    PartIds.swapItemsAt(From, To);
    Pictures.swapItemsAt(From, To);
    selectTab(To);
    TabControl1Change();
}

void TxpAnnouncementEditForm::PartUpClick()
{
    const int i = TabControl1->currentIndex();
    if (ReadOnly || i <= 0)
        return;
    swapTabs(i, i - 1);
}

void TxpAnnouncementEditForm::PartDownClick()
{
    const int i = TabControl1->currentIndex();
    if (ReadOnly || i < 0 || i >= TabControl1->count() - 1)
        return;
    swapTabs(i, i + 1);
}

// The bytes are decoded once as a test before they are shown, so a file that is no image raises an
// error and leaves the current picture in place. A cancelled dialog gives an empty name and
// changes nothing.
void TxpAnnouncementEditForm::imgLoadClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QString::fromUtf8(kAnnouncementPictureFilter)));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(f.errorString());
    const QByteArray bytes = f.readAll();
    if (announcementImage(bytes).isNull())
        throw Exception(xp::format(QStringLiteral("Не удалось загрузить изображение %s"), {file}));
    ShowPicture(bytes);
}

void TxpAnnouncementEditForm::imgClearClick()
{
    ShowPicture(QByteArray());
}

// Lays the row out from left to right, each control starting from the right edge of the one
// before. QRect::right is the last pixel inside, so 1 is added to get the edge. With DeletePart at
// 0 and 170 wide, rename starts at 169 + 1 + 7 = 177, PartUp at 361, PartDown at 397 and the label
// at 436. With DeletePart hidden, rename starts at 7.
void TxpAnnouncementEditForm::PlaceRenameButton()
{
    // isVisibleTo asks whether the button would be seen once its panel is. isVisible would give
    // false for every button as long as the window is not on screen yet.
    const int left = DeletePart->isVisibleTo(DeletePart->parentWidget()) ? DeletePart->geometry().right() + 1 + 7 : 7;
    btnRenamePart->move(left, btnRenamePart->y());
    PartUp->move(btnRenamePart->geometry().right() + 1 + 14, btnRenamePart->y());
    PartDown->move(PartUp->geometry().right() + 1 + 4, btnRenamePart->y());
    OrderLabel->move(PartDown->geometry().right() + 1 + 7, btnRenamePart->y());
}

// --- public or service

void TxpAnnouncementEditForm::rbPublicChange()
{
    // A public announcement has a period instead of recipients. Emptying the work table makes the
    // next SaveRecipients delete the stored recipients too. It happens only under TrackChanges,
    // because LoadData also calls this method to set up the controls.
    bSelectRecipients->setVisible(false);
    bRecipients->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(dePublicDateFrom), static_cast<QWidget *>(dePublicDateTo),
                       static_cast<QWidget *>(lblPublicFrom), static_cast<QWidget *>(lblPublicTo)})
        w->setVisible(true);
    if (TrackChanges)
        dataModule().ExecuteSQL(QStringLiteral("TRUNCATE TABLE tmp_announcement"));
}

void TxpAnnouncementEditForm::rbServiceChange()
{
    // The public dates are hidden but not cleared, so their values are still there if the user
    // switches back.
    bSelectRecipients->setVisible(true);
    bRecipients->setVisible(isPost());
    for (QWidget *w : {static_cast<QWidget *>(dePublicDateFrom), static_cast<QWidget *>(dePublicDateTo),
                       static_cast<QWidget *>(lblPublicFrom), static_cast<QWidget *>(lblPublicTo)})
        w->setVisible(false);
}

// --- validating and saving

bool TxpAnnouncementEditForm::ValidateData()
{
    // Returns at the first problem with a warning and puts the focus on the field, provided that
    // field is visible and enabled. A read-only table is refused without a message.
    if (Table->ReadOnly)
        return false;
    if (xp::fieldText(*Table, "name").isEmpty()) {
        ShowWarning(QStringLiteral("Укажите заголовок"));
        TcxDBTextEdit *title = NewsPanel->isVisible() ? NameEdit1 : NameEdit;
        if (title->isVisible() && title->isEnabled())
            title->setFocus();
        return false;
    }
    // Below 3 in the day count: no date (3 is 2 January 1900).
    const QDateTime posted = xp::fieldDateTime(*Table, "posted");
    if (!posted.isValid() || posted.date() < QDate(1900, 1, 2)) {
        ShowWarning(QStringLiteral("Укажите дату события."));
        if (DateEdit->isVisible() && DateEdit->isEnabled())
            DateEdit->setFocus();
        return false;
    }
    return true;
}

void TxpAnnouncementEditForm::SaveData()
{
    // Typed text is already in PartTexts, but a picture loaded or cleared on the current tab is
    // not yet in Pictures, so it is collected first.
    TabControl1Changing();
    if (!Table->ReadOnly) {
        // A record in browse state must be put into edit state before its fields are set. One
        // being inserted or edited already stays as it is.
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(announcementUserMid());
        Table->FieldByName(QStringLiteral("text"))->SetAsString(PartTexts.value(0));
        Table->FieldByName(QStringLiteral("main_page_header"))->SetAsString(TabControl1->tabText(0));
        Table->FieldByName(QStringLiteral("announcment_type"))->SetAsInteger(rbPublic->isChecked() ? 1 : 0);
    }
    Accepted = true;
    // The base stores the post first, as a new post gets its key there, and postId has to give
    // that key to the folder name, the parts and the recipients.
    TxpEditForm::SaveData();
    SaveParts();
    SaveRecipients();
    if (m_sending) {
        // Sent only once the parts and recipients are stored: a failure
        // before leaves the announcement unsent and editable.
        const qint32 mid = announcementUserMid();
        const qint32 post = postId();
        // One transaction covers both updates, so the post and its recipients are marked as sent
        // together. Commit is reached only if neither statement throws.
        TxpTransaction transaction(dataModule());
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE posts3 SET sended = %0:d WHERE postid = %1:d; "), {mid, post}));
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE announcement_recipients \r\nSET sended = %0:d WHERE announcement = %1:d; "),
                                           {mid, post}));
        transaction.Commit();
    }
}

// Brings the picture files and post_parts in line with the tabs. Each tab is updated if it has an
// id and inserted if it has 0, its position becomes sorting, and rows that no tab refers to any
// more are deleted at the end.
void TxpAnnouncementEditForm::SaveParts()
{
    TqdmConnection *c = dataModule().qdmConnection();
    const int post = postId();
    const QString folder = PostFolder(post);
    if (!Pictures.value(0).isEmpty()) {
        TMemoryStream stream(Pictures.at(0));
        c->UploadStream(stream, folder + QStringLiteral("picture.png"), false);
    } else if (listed(QStringLiteral("picture.png"))) {
        c->RemoveFile(folder + QStringLiteral("picture.png"));
    }
    // The list starts with 0 so that "not in (...)" is valid SQL when there are no further parts.
    // Ids 11 and 12 give "0,11,12", and every other row of this post is removed; with "0" alone
    // all its parts go.
    QString kept = QStringLiteral("0");
    for (int i = 1; i < TabControl1->count(); ++i) {
        const QString caption = TabControl1->tabText(i);
        const QString text = PartTexts.value(i);
        int id = PartIds.value(i);
        if (id > 0) {
            // The numbers in the placeholders are argument positions, so the id is argument 0
            // although it stands last in the statement.
            dataModule().ExecuteSQL(
                xp::format(QStringLiteral("update post_parts set header=%1:s, content=%2:s, sorting=%3:d where id=%0:d; "),
                           {qint32(id), SqlStringLiteral(caption), SqlStringLiteral(text), qint32(i)}));
            if (!Pictures.value(i).isEmpty()) {
                TMemoryStream stream(Pictures.at(i));
                c->UploadStream(stream, folder + announcementPartPicture(id), false);
            } else if (listed(announcementPartPicture(id))) {
                c->RemoveFile(folder + announcementPartPicture(id));
            }
        } else {
            // The row is inserted before the upload because the picture's file name contains the
            // new id. Storing the id in PartIds makes a second save from the open form update this
            // row and not insert it again.
            QVariant value;
            dataModule().GetValueFromSQL(
                value, xp::format(QStringLiteral("insert into post_parts(post,header,content,sorting) values (%d,%s,%s,%d) returning id; "),
                                  {qint32(post), SqlStringLiteral(caption), SqlStringLiteral(text), qint32(i)}));
            id = int(xp::varToInt64(value));
            PartIds[i] = id;
            if (!Pictures.value(i).isEmpty()) {
                TMemoryStream stream(Pictures.at(i));
                c->UploadStream(stream, folder + announcementPartPicture(id), false);
            }
        }
        kept += QLatin1Char(',') + QString::number(id);
    }
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("delete from post_parts where post=%d AND id not in (%s); "), {qint32(post), kept}));
}

// Changes just the differences between the work table and the stored recipients, so a recipient
// who stays keeps the sended and readed marks. With (5, null) and (6, 2) stored and (5, null) and
// (7, 2) chosen, (6, 2) is deleted, (7, 2) is added and (5, null) is untouched. Null groups are
// compared as -1, because null = null is not true in SQL. An empty work table removes all
// recipients.
void TxpAnnouncementEditForm::SaveRecipients()
{
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DELETE FROM announcement_recipients r \r\n"
                       "WHERE r.announcement = %0:d \r\n"
                       "  AND NOT EXISTS (SELECT 1 FROM tmp_announcement t \r\n"
                       "                   WHERE t.mid = r.mid AND coalesce(t.gid, -1) = coalesce(r.gid, -1)); \r\n"
                       "INSERT INTO announcement_recipients (announcement, mid, gid, sended, readed) \r\n"
                       "SELECT DISTINCT %0:d, t.mid, t.gid, 0, 0 FROM tmp_announcement t \r\n"
                       "WHERE t.mid IS NOT NULL \r\n"
                       "  AND NOT EXISTS (SELECT 1 FROM announcement_recipients r \r\n"
                       "                   WHERE r.announcement = %0:d AND r.mid = t.mid \r\n"
                       "                     AND coalesce(r.gid, -1) = coalesce(t.gid, -1)) \r\n"
                       "ON CONFLICT DO NOTHING;"),
        {qint32(postId())}));
}

// Sending is an ordinary save with m_sending set, which SaveData reads once everything is stored.
// The scope guard resets the flag on every way out, including an exception, so a later draft save
// does not send.
void TxpAnnouncementEditForm::bSaveSendClick()
{
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });
    SaveButtonClick();
}

// --- recipients

void TxpAnnouncementEditForm::OpenRecipientsPicker()
{
    // The picker works on the work table tmp_announcement and frees itself
    // when the choice is made.
    const auto picker = std::make_unique<TAnnouncementRecpt>(this);
    // An announcement that is not saved yet passes 0 here. The choice stays in the work table
    // until SaveRecipients copies it on saving.
    picker->Announcement = postId();
    picker->AnnouncementType = xp::fieldInt(*Table, "announcment_type");
    picker->Sended = xp::fieldInt(*Table, "sended");
    picker->LoadRecipients();
    picker->ShowModal();
}

void TxpAnnouncementEditForm::bSelectRecipientsClick()
{
    OpenRecipientsPicker();
}

// Builds the list without filling or showing it, and the caller takes care of the returned form.
// One recipient row decides the layout: if it has a group, the list shows group names, otherwise
// position and division.
TxpLookForm *TxpAnnouncementEditForm::CreateRecipientsList(int PostId, QObject *Owner)
{
    const qint32 post = PostId;
    const QVariant gid = xp::sqlValue(QStringLiteral("SELECT gid FROM announcement_recipients WHERE announcement = ")
                                      + QString::number(post) + QStringLiteral(" LIMIT 1 "));
    QString sql;
    if (!xp::varIsEmptyOrNull(gid) && !gid.toString().isEmpty())
        sql = xp::format(QStringLiteral("SELECT DISTINCT r.arid, r.readed = 1 AS \"Прочитано\", xp_f_get_mid_fio(r.mid, 0) AS \"ФИО\", \r\n"
                                        "  gh.name AS \"Группа\" \r\n"
                                        "FROM announcement_recipients r \r\n"
                                        "JOIN posts3 p ON p.postid = r.announcement \r\n"
                                        "JOIN school_year sy ON p.posted::date BETWEEN sy.begdate AND sy.enddate \r\n"
                                        "JOIN group_history gh ON gh.gid = r.gid AND gh.school_year = sy.xp_key \r\n"
                                        "WHERE r.announcement = %d \r\n"
                                        "ORDER BY 2"),
                         {post});
    else
        sql = xp::format(QStringLiteral("SELECT DISTINCT r.arid, r.readed = 1 AS \"Прочитано\", xp_f_get_mid_fio(r.mid, 0) AS \"ФИО\", \r\n"
                                        "  ps.name AS \"Должность\", COALESCE(d.shortname, d.name) AS \"Подразделение\" \r\n"
                                        "FROM announcement_recipients r \r\n"
                                        "LEFT JOIN vw_staff s ON s.mid = r.mid AND s.is_main \r\n"
                                        "LEFT JOIN positions ps ON ps.pid = s.positionid \r\n"
                                        "LEFT JOIN vw_divisions d ON d.id = s.depid \r\n"
                                        "WHERE r.announcement = %d \r\n"
                                        "ORDER BY 2"),
                         {post});
    TxpLookForm *list = CreateLookForm(QStringLiteral("announcement_recipients"), QStringLiteral("arid"), Owner, QString());
    list->setMinimumWidth(700);
    list->setWindowTitle(QStringLiteral("Список получателей"));
    list->SetSQL(sql);
    for (TAdvGlowButton *b : {list->AddButton, list->EditButton, list->DeleteButton, list->CloneButton})
        if (b)
            b->setVisible(false);
    // The copy button stays hidden when the list shows itself.
    list->HiddenButtons |= 8;
    return list;
}

void TxpAnnouncementEditForm::bRecipientsClick()
{
    // The unique_ptr frees the list when the method ends, after the modal window has closed.
    const std::unique_ptr<TxpLookForm> list(CreateRecipientsList(postId(), this));
    list->Refresh();
    list->ShowModal();
}

// --- printing

void TxpAnnouncementEditForm::bPrintClick()
{
    // A record never saved has no key yet: 0 keeps the statements whole.
    const qint32 post = postId();
    // Prepares two temporary tables for the report and then opens it. rpt_post_main has the title,
    // date and author, and rpt_post has one row per text: id 0 for the main text and ids from 1
    // for the parts. The texts come from the database, so edits not saved yet are not printed.
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS rpt_post_main; \r\n"
                       "CREATE TEMPORARY TABLE rpt_post_main AS \r\n"
                       "SELECT p.name, p.posted, p.mid, xp_f_get_mid_fio(p.mid, 4) AS fio, mr.title AS militaryrank, \r\n"
                       "  (SELECT ps.\"name\" FROM vw_staff s JOIN positions ps ON ps.pid = s.positionid \r\n"
                       "    WHERE s.mid = p.mid ORDER BY s.is_main DESC, s.id LIMIT 1) AS \"position\" \r\n"
                       "FROM posts3 p \r\n"
                       "JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
                       "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                       "WHERE p.postid = %0:d; \r\n"
                       "DROP TABLE IF EXISTS rpt_post; \r\n"
                       "CREATE TEMPORARY TABLE rpt_post AS \r\n"
                       "SELECT * FROM ( \r\n"
                       "  SELECT 0::bigint AS id, NULL::integer AS part_id, p.main_page_header, p.\"text\", NULL::bytea AS image, \r\n"
                       "    NULL::integer AS sorting \r\n"
                       "  FROM posts3 p WHERE p.postid = %0:d \r\n"
                       "  UNION ALL \r\n"
                       "  SELECT ROW_NUMBER() OVER () AS id, q.id, q.header, q.content, NULL::bytea, q.sorting \r\n"
                       "  FROM (SELECT * FROM post_parts WHERE post = %0:d ORDER BY sorting) q \r\n"
                       ") t ORDER BY id; "),
        {post}));
    // The first entry is just an SQL comment, so a size above 1 further down means that at least
    // one picture update was added.
    QStringList batch{QStringLiteral("-- Загружаем изображения")};
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM rpt_post ORDER BY id"));
    const QString folder = PostFolder(post);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = xp::fieldInt(*q, "id");
        // The row id serves as an index into Pictures, which tells whether this text has a picture
        // at all. The picture itself is fetched from the server, under a name built from part_id
        // and not from the row id.
        if (id < 0 || id >= Pictures.size() || Pictures.at(id).isEmpty())
            continue;
        const QString name = id == 0 ? QStringLiteral("picture.png") : announcementPartPicture(xp::fieldInt(*q, "part_id"));
        TMemoryStream stream;
        dm.DownloadFileToStream(ConcatPaths({folder, name}), stream, announcementProgress());
        // Writing leaves the stream at its end, so it is rewound before StreamToSqlHex reads it.
        stream.SetPosition(0);
        batch << xp::format(QStringLiteral("UPDATE rpt_post SET image = %1:s WHERE id = %0:d; "), {qint32(id), StreamToSqlHex(stream)});
    }
    if (batch.size() > 1)
        dm.ExecuteSQL(batch.join(QStringLiteral("\r\n")));
    const QDateTime posted = xp::fieldDateTime(*Table, "posted");
    // The 5th of a month in 2024 gives the day as «5», then the month name and "2024 г.". Years
    // are padded to four digits. Without a valid date, blanks are printed so that it can be filled
    // in by hand.
    const QString signDate =
        posted.isValid() ? QStringLiteral("«%1» %2 %3 г. ")
                               .arg(QString::number(posted.date().day()), MonthNameCase(posted.date().month(), false, 1),
                                    QString::number(posted.date().year()).rightJustified(4, u'0'))
                         : QStringLiteral("«       »                              г.");
    TxpMemParamManager params;
    // The report engine draws the logos by these names.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("SignDate"), signDate);
    xp::ShowReportWithParam(QStringLiteral("Объявление"), params);
}

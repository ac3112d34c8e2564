/*
 * Edits the system-wide settings kept as name and value rows of the options table. The constructor
 * builds the tabs and reads the table once into m_options; LoadOptions spreads that snapshot over
 * the controls, and SaveStatements turns the controls back into SQL that SaveOptions runs in
 * batches. Plain text settings go through the m_textOptions list in both directions, while flags,
 * keys, dates, pictures and passwords have their own conversions. The admission rules file is the
 * exception: its buttons change the server at once, independently of saving or cancelling the
 * form.
 */
#include "xpOptionsFormUnit.h"
#include "WindowRun.h"

#include "FlexEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxImage.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFileTransferProgress.h"
#include "xpLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpOptionSecret.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QMessageBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Stored in place of a missing date. SaveStatements writes it for an empty date field and
// LoadOptions turns it back into an empty field.
const QString OptionsEmptyDate = QStringLiteral("30.12.1899");
// The position of a code here is the item index in edtLanguage, so both lists must keep the same
// order: "kz" is index 3, the fourth caption.
const QStringList OptionsLanguages = {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("ua"), QStringLiteral("kz")};

// Reads the text to be stored from whichever kind of control an option is bound to. A combo box
// gives its caption, not its key or index, so options in m_textOptions are stored by the visible
// text. A control of an unlisted kind gives an empty string; a new kind has to be added here and
// in optionsSetControlText alike.
QString optionsControlText(QWidget *W)
{
    if (auto *e = qobject_cast<QLineEdit *>(W))
        return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(W))
        return m->toPlainText();
    if (auto *s = qobject_cast<QSpinBox *>(W))
        return QString::number(s->value());
    if (auto *c = qobject_cast<QComboBox *>(W))
        return c->currentText();
    if (auto *b = qobject_cast<TqdmButtonEdit *>(W))
        return b->Text();
    return QString();
}

// The reverse of optionsControlText, and it has to know the same kinds of control; an unlisted one
// is left untouched.
void optionsSetControlText(QWidget *W, const QString &Text)
{
    if (auto *e = qobject_cast<QLineEdit *>(W)) {
        e->setText(Text);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(W)) {
        m->setPlainText(Text);
    } else if (auto *s = qobject_cast<QSpinBox *>(W)) {
        // Text that is not a number becomes 0, and the spin box then limits the value to its
        // range.
        s->setValue(Text.toInt());
    } else if (auto *c = qobject_cast<QComboBox *>(W)) {
        // An editable box takes any text. A fixed list only selects an item whose caption matches;
        // without a match findText gives -1 and the box is left with no choice.
        if (c->isEditable())
            c->setEditText(Text);
        else
            c->setCurrentIndex(c->findText(Text));
    } else if (auto *b = qobject_cast<TqdmButtonEdit *>(W)) {
        b->setText(Text);
    }
}

// The lower bound is 0 for these boxes, and setValue clamps: with a Max of 365 a stored 400 is
// shown as 365, and that is what the next save writes.
QSpinBox *optionsSpin(QWidget *Parent, const char *Name, int Max)
{
    auto *s = new QSpinBox(Parent);
    s->setObjectName(QLatin1String(Name));
    s->setRange(0, Max);
    return s;
}

QLineEdit *optionsEdit(QWidget *Parent, const char *Name)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    return e;
}

QPlainTextEdit *optionsMemo(QWidget *Parent, const char *Name)
{
    auto *m = new QPlainTextEdit(Parent);
    m->setObjectName(QLatin1String(Name));
    m->setMaximumHeight(70);
    return m;
}

QCheckBox *optionsCheck(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *c = new QCheckBox(Caption, Parent);
    c->setObjectName(QLatin1String(Name));
    return c;
}

QComboBox *optionsCombo(QWidget *Parent, const char *Name, const QStringList &Items = {}, bool Editable = false)
{
    auto *c = new QComboBox(Parent);
    c->setObjectName(QLatin1String(Name));
    c->setEditable(Editable);
    c->addItems(Items);
    return c;
}

TcxImage *optionsImage(QWidget *Parent, const char *Name)
{
    auto *i = new TcxImage(Parent);
    i->setObjectName(QLatin1String(Name));
    i->setMinimumSize(96, 96);
    i->setProportional(true);
    i->setCenter(true);
    i->loaded();
    return i;
}

// Builds a scrollable tab and hands back two things: the inner page as the result, and in Form the
// layout of its first column. The page's own layout is a horizontal row of such columns, which
// optionsNextColumn relies on. The object name goes to the page, while the tab itself is the
// scroll area, so switching to a page needs optionsTabOf.
QWidget *optionsPage(QTabWidget *Pages, const char *Name, const QString &Caption, QFormLayout *&Form)
{
    auto *scroll = new QScrollArea(Pages);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget(scroll);
    page->setObjectName(QLatin1String(Name));
    auto *columns = new QHBoxLayout(page);
    Form = new QFormLayout;
    columns->addLayout(Form, 1);
    scroll->setWidget(page);
    Pages->addTab(scroll, Caption);
    return page;
}

// The rows after this go into a further column of the page built by
// optionsPage, beside the ones before: a long page fits the window.
void optionsNextColumn(QWidget *Page, QFormLayout *&Form)
{
    Form = new QFormLayout;
    // The cast is unchecked: Page must come from optionsPage, whose layout is a QHBoxLayout. The
    // directors' page has a grid and must not be passed here.
    static_cast<QHBoxLayout *>(Page->layout())->addLayout(Form, 1);
}

// A long caption of a form row, wrapped to the width the column has.
QLabel *optionsCaption(QWidget *Parent, const QString &Text)
{
    auto *l = new QLabel(Text, Parent);
    l->setWordWrap(true);
    return l;
}

// The tab of a page built by optionsPage.
QWidget *optionsTabOf(QWidget *Page)
{
    QWidget *w = Page;
    // Climbs until the grandparent is the tab widget. From a page the steps are viewport, then
    // scroll area; the scroll area's parent is the stack inside QTabWidget, whose parent is the
    // QTabWidget, so the scroll area is returned. setCurrentWidget needs exactly that widget, not
    // the page.
    while (w && w->parentWidget() && !qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
        w = w->parentWidget();
    return w;
}

// Accepts a whole number that fits 64 bits, with spaces around it and a sign allowed. " 110 " and
// "-5" pass; an empty string, "1.5", "12a" and a number too large for qint64 do not. Callers that
// allow an empty field must test for it first, and range checks are theirs too.
bool optionsIsInteger(const QString &Text)
{
    bool ok = false;
    Text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// The order matters: the controls are built first, then the options query is opened, and
// FinishCreate comes last, when both exist.
TxpOptionsForm::TxpOptionsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpOptionsForm"));
    setWindowTitle(QStringLiteral("Общие настройки"));
    buildUi();
    m_options = std::make_unique<TqdmQuery>();
    m_options->SetConnection(dataModule().qdmConnection());
    // The value is fetched as bytes because the same column holds texts and pictures; OptionValue
    // decodes the texts as UTF-8. The rows are read here once, so later comparisons such as
    // nameChanged are made against the state at opening.
    m_options->SetSQL(QStringLiteral("SELECT name, value::bytea FROM options"));
    m_options->Open();
    FinishCreate();
}

TxpOptionsForm::~TxpOptionsForm() = default;

// Creates the pages and then connects the handlers. The pages come first because the connections
// use widgets that the page builders create. The order of the build calls is also the order of the
// tabs, and FormShow opens the one at index 0.
void TxpOptionsForm::buildUi()
{
    auto *root = new QVBoxLayout(ClientArea());
    PageControl = new QTabWidget(ClientArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tsMain = buildMainPage();
    tsDetails = buildDetailsPage();
    tsApplicants = buildApplicantsPage();
    tsDirectors = buildDirectorsPage();
    tsCons = buildConsPage();
    tsDistance = buildDistancePage();
    tsAdmin = buildAdminPage();
    tsOther = buildOtherPage();
    root->addWidget(PageControl, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("Сохранить"), ClientArea());
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    // Button handlers run through Guard together with their name, the same way as the signal
    // handlers below.
    auto click = [this](QPushButton *B, const QString &Name, std::function<void()> Handler) {
        connect(B, &QPushButton::clicked, this, [this, Name, Handler] { Guard(Name, Handler); });
    };
    click(OkButton, QStringLiteral("OkButtonClick"), [this] { OkButtonClick(); });
    click(CancelButton, QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); });
    click(Btn_GOU_Name_Flex, QStringLiteral("Btn_GOU_Name_FlexClick"), [this] { Btn_GOU_Name_FlexClick(); });
    click(btnUploadRulesPDF, QStringLiteral("btnUploadRulesPDFClick"), [this] { btnUploadRulesPDFClick(); });
    click(btnDownloadRulesPDF, QStringLiteral("btnDownloadRulesPDFClick"), [this] { btnDownloadRulesPDFClick(); });
    click(btnDeleteRulesPDF, QStringLiteral("btnDeleteRulesPDFClick"), [this] { btnDeleteRulesPDFClick(); });
    click(edtMilType2->Button(), QStringLiteral("edtMilType2ButtonClick"), [this] { edtMilType2ButtonClick(); });
    click(AdvGlowButton1, QStringLiteral("AdvGlowButton1Click"), [this] { AdvGlowButton1Click(); });
    // This edit is read-only for the user, but textChanged also fires for setText and clear, so
    // the file buttons follow each change made by the code.
    connect(AdmissionRulesPDFedit, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("AdmissionRulesPDFeditChange"), [this] { AdmissionRulesPDFeditChange(); }); });
    connect(EnglishName, &QPlainTextEdit::textChanged, this,
            [this] { Guard(QStringLiteral("EnglishNamePropertiesChange"), [this] { EnglishNamePropertiesChange(); }); });
    // editingFinished comes when the field loses the focus or Enter is pressed, so a half-typed
    // number isn't judged.
    connect(FxCountEdit, &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("FxCountEditEditingDone"), [this] { FxCountEditEditingDone(); }); });
    connect(ScheduleMaxMoveEdit, &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("ScheduleMaxMoveEditEditingDone"), [this] { ScheduleMaxMoveEditEditingDone(); }); });
    connect(edtScheduleBeforeExam, &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("edtScheduleBeforeExamEditingDone"), [this] { edtScheduleBeforeExamEditingDone(); }); });
    // The handler gets the box itself and finds its panel by that pointer; one handler serves all
    // the panels.
    for (const TDirectorPanel &p : std::as_const(Directors)) {
        QComboBox *box = p.Position;
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            Guard(QStringLiteral("cbDirectorPoscxComboBoxPropertiesChange"),
                  [this, box] { cbDirectorPoscxComboBoxPropertiesChange(box); });
        });
    }
    resize(1200, 730);
}

// Lays out the general settings in two columns. The controls are only created here; their contents
// come from FormCreate, UpdateAccess and LoadOptions.
QWidget *TxpOptionsForm::buildMainPage()
{
    QFormLayout *f = nullptr;
    QWidget *p = optionsPage(PageControl, "tsMain", QStringLiteral("Главная"), f);
    EdtShortName = optionsEdit(p, "EdtShortName");
    f->addRow(QStringLiteral("Сокращенное наименование организации"), EdtShortName);
    GOUNameEdit = optionsMemo(p, "GOUNameEdit");
    Btn_GOU_Name_Flex = new QPushButton(QStringLiteral("..."), p);
    Btn_GOU_Name_Flex->setObjectName(QStringLiteral("Btn_GOU_Name_Flex"));
    Btn_GOU_Name_Flex->setAutoDefault(false);
    connect(GOUNameEdit, &QPlainTextEdit::textChanged, this, [this] {
        // At most 500 characters.
        const QString text = GOUNameEdit->toPlainText();
        // setPlainText raises textChanged again from inside this handler. The second pass sees
        // exactly 500 characters and does nothing, which ends the recursion; the comparison must
        // therefore stay strict.
        if (text.size() > 500)
            GOUNameEdit->setPlainText(text.left(500));
    });
    auto *name = new QHBoxLayout;
    name->addWidget(GOUNameEdit, 1);
    name->addWidget(Btn_GOU_Name_Flex);
    f->addRow(optionsCaption(p, QStringLiteral("Полное наименование образовательной организации (при изменении необходимо "
                                               "отредактировать падежные Формы)")),
              name);
    OVUNameEdit = optionsEdit(p, "OVUNameEdit");
    f->addRow(QStringLiteral("Орган военного управления"), OVUNameEdit);
    DEPNameEdit = optionsEdit(p, "DEPNameEdit");
    DepLogoImage = optionsImage(p, "DepLogoImage");
    f->addRow(QStringLiteral("Название департамента"), DEPNameEdit);
    f->addRow(QStringLiteral("Логотип"), DepLogoImage);
    PhotoEdit = optionsImage(p, "PhotoEdit");
    f->addRow(QStringLiteral("Логотип"), PhotoEdit);
    cxMemoPhones = optionsMemo(p, "cxMemoPhones");
    f->addRow(QStringLiteral("Телефон"), cxMemoPhones);
    cxMemoAddress = optionsMemo(p, "cxMemoAddress");
    f->addRow(QStringLiteral("Адрес (юридический)"), cxMemoAddress);
    optionsNextColumn(p, f);
    // Editable, with one suggestion: the period is stored as text, so a value outside the list can
    // be entered and is shown again on loading.
    LPEdit = optionsCombo(p, "LPEdit", {QStringLiteral("Семестр")}, true);
    f->addRow(QStringLiteral("Учебный период"), LPEdit);
    EducEndDate = new TcxRxDateEdit(p);
    EducEndDate->setObjectName(QStringLiteral("EducEndDate"));
    f->addRow(QStringLiteral("Дата закрытия"), EducEndDate);
    edtStatPerson = optionsSpin(p, "edtStatPerson", 999999999);
    f->addRow(QStringLiteral("Штат пост. персонал"), edtStatPerson);
    edtDiffPerson = optionsSpin(p, "edtDiffPerson", 999999999);
    f->addRow(QStringLiteral("Штат пер. персонал"), edtDiffPerson);
    // SchoolType is stored as the index of the item, so the order is part of the stored data:
    // inserting an item in the middle would change the meaning of values already saved. New items
    // belong at the end.
    edtSchoolType = optionsCombo(p, "edtSchoolType",
                                 {QStringLiteral("Организация ВО (ВУЗ) "), QStringLiteral("Организация ДПО "),
                                  QStringLiteral("Организация ВО (Филиал ВУЗа)"), QStringLiteral("Организация ФСВ Нац.гвардии (ВУЗ)"),
                                  QStringLiteral("Организация ФСВ НГ (Филиал ВУЗа)")});
    cxLabel6 = new QLabel(QStringLiteral("Тип образовательной организации"), p);
    cxLabel6->setObjectName(QStringLiteral("cxLabel6"));
    // A QLabel has no click signal, so eventFilter watches for the mouse release on this label.
    cxLabel6->installEventFilter(this);
    f->addRow(cxLabel6, edtSchoolType);
    own_client_id_cxComboBox = optionsCombo(p, "own_client_id_cxComboBox");
    f->addRow(QStringLiteral("Ссылка на себя в справочнике организаций:"), own_client_id_cxComboBox);
    DomainNameEdit = optionsEdit(p, "DomainNameEdit");
    f->addRow(QStringLiteral("Имя домена AD"), DomainNameEdit);
    edtMaxFileSize = optionsSpin(p, "edtMaxFileSize", 100000);
    auto *size = new QHBoxLayout;
    size->addWidget(edtMaxFileSize);
    size->addWidget(new QLabel(QStringLiteral("Мб"), p));
    size->addStretch(1);
    f->addRow(QStringLiteral("Макс. размер файлов"), size);
    // The captions stand in the order of OptionsLanguages; the code is stored, not the caption.
    edtLanguage = optionsCombo(p, "edtLanguage",
                               {QStringLiteral("Русский"), QStringLiteral("Английский"), QStringLiteral("Украинский"),
                                QStringLiteral("Казахский")});
    f->addRow(QStringLiteral("Язык интерфейса"), edtLanguage);
    // Stored by caption through m_textOptions, unlike the index-based lists on these pages.
    // Renaming an item would leave values saved under the old caption without a match.
    cxcbxClassJournalStyle = optionsCombo(p, "cxcbxClassJournalStyle", {QStringLiteral("Старый"), QStringLiteral("Новый")});
    f->addRow(QStringLiteral("Журнал занятий (вид)"), cxcbxClassJournalStyle);
    cb1HourLessons = optionsCheck(p, "cb1HourLessons", QStringLiteral("Часовые занятия"));
    f->addRow(cb1HourLessons);
    Unite46 = optionsCheck(p, "Unite46", QStringLiteral("Объединять 4-х, 6-ти час. занятия в журнале"));
    f->addRow(Unite46);
    // The heading of the two rows under it.
    auto *blockDays = new QLabel(QStringLiteral("Количество дней до блокировки журнала:"), p);
    QFont bold = blockDays->font();
    bold.setBold(true);
    blockDays->setFont(bold);
    f->addRow(blockDays);
    edtJournalGradeBlockDays = optionsSpin(p, "edtJournalGradeBlockDays", 365);
    f->addRow(QStringLiteral("текущая аттестация"), edtJournalGradeBlockDays);
    edtCertGradeBlockDays = optionsSpin(p, "edtCertGradeBlockDays", 365);
    f->addRow(QStringLiteral("промежуточная аттестация"), edtCertGradeBlockDays);
    cbControlPlan = optionsCheck(p, "cbControlPlan",
                                 QStringLiteral("План контроля учебных занятий руководящим составом формировать в БД"));
    f->addRow(cbControlPlan);
    FxCountEdit = optionsEdit(p, "FxCountEdit");
    f->addRow(QStringLiteral("Число итераций") + QLatin1Char('\n') + QStringLiteral("при расчете расписания  (fx Count)"),
              FxCountEdit);
    ScheduleMaxMoveEdit = optionsEdit(p, "ScheduleMaxMoveEdit");
    f->addRow(QStringLiteral("Макс. дальность перемещения (пусто - неограничено)"), ScheduleMaxMoveEdit);
    edtScheduleBeforeExam = optionsEdit(p, "edtScheduleBeforeExam");
    f->addRow(QStringLiteral("На подготовку к экзамену, дн"), edtScheduleBeforeExam);
    edtScheduleBeforeTest = optionsSpin(p, "edtScheduleBeforeTest", 999999999);
    f->addRow(QStringLiteral("На подготовку к зачету, дн"), edtScheduleBeforeTest);
    edtScheduleMaxNumExams = optionsSpin(p, "edtScheduleMaxNumExams", 999999999);
    f->addRow(QStringLiteral("Максимальное количество") + QStringLiteral(" экзаменов"), edtScheduleMaxNumExams);
    edtScheduleMaxNumCredits = optionsSpin(p, "edtScheduleMaxNumCredits", 999999999);
    f->addRow(QStringLiteral("зачетов"), edtScheduleMaxNumCredits);
    edtScheduleMaxNumWorks = optionsSpin(p, "edtScheduleMaxNumWorks", 999999999);
    f->addRow(QStringLiteral("курс.работ (проектов, задач)"), edtScheduleMaxNumWorks);
    return p;
}

// Lays out the organisation's registration details. The lists for the legal form and the category
// are saved by index and so must keep their order, while the region and both military type fields
// are saved by their text.
QWidget *TxpOptionsForm::buildDetailsPage()
{
    QFormLayout *f = nullptr;
    QWidget *p = optionsPage(PageControl, "tsDetails", QStringLiteral("Реквизиты"), f);
    ResidingSubjectEdit = optionsCombo(p, "ResidingSubjectEdit");
    f->addRow(QStringLiteral("Субъект РФ"), ResidingSubjectEdit);
    ResidingTownEdit = optionsEdit(p, "ResidingTownEdit");
    f->addRow(QStringLiteral("Нас. пункт"), ResidingTownEdit);
    DateFoundation = new TcxRxDateEdit(p);
    DateFoundation->setObjectName(QStringLiteral("DateFoundation"));
    f->addRow(QStringLiteral("Дата основания"), DateFoundation);
    edtYearAccreditation = optionsSpin(p, "edtYearAccreditation", 9999);
    f->addRow(QStringLiteral("Год аккредитации"), edtYearAccreditation);
    EnglishName = optionsMemo(p, "EnglishName");
    f->addRow(optionsCaption(p, QStringLiteral("Наименование образовательной организации на английском языке")), EnglishName);
    IncorporationForm = optionsCombo(p, "IncorporationForm",
                                     {QStringLiteral("Государственная"), QStringLiteral("Негосударственная"),
                                      QStringLiteral("Муниципальная")});
    f->addRow(QStringLiteral("Организационно-правовая форма"), IncorporationForm);
    OKATO = optionsEdit(p, "OKATO");
    f->addRow(QStringLiteral("Код местонахождения по ОКАТО "), OKATO);
    OKVED = optionsEdit(p, "OKVED");
    f->addRow(QStringLiteral("Код деятельности по ОКВЭД"), OKVED);
    optionsNextColumn(p, f);
    EGRUL = optionsEdit(p, "EGRUL");
    f->addRow(optionsCaption(p, QStringLiteral("Основной государственный регистрационный номер в Едином государственном реестре "
                                               "юридических лиц")),
              EGRUL);
    OKPOEdit = optionsEdit(p, "OKPOEdit");
    f->addRow(QStringLiteral("Код по ОКПО"), OKPOEdit);
    PostAddress = optionsEdit(p, "PostAddress");
    f->addRow(QStringLiteral("Адрес (почтовый)"), PostAddress);
    InternationalPhoneCode = optionsEdit(p, "InternationalPhoneCode");
    f->addRow(QStringLiteral("Междугородний телефонный код"), InternationalPhoneCode);
    Email = optionsEdit(p, "Email");
    f->addRow(QStringLiteral("Адрес электронной почты"), Email);
    BelongsMO = optionsCheck(p, "BelongsMO", QStringLiteral("Признак принадлежности МО"));
    f->addRow(BelongsMO);
    OrganizationCategory = optionsCombo(p, "OrganizationCategory",
                                        {QStringLiteral("Военная академия "), QStringLiteral("Военный институт"),
                                         QStringLiteral("Военное училище")});
    f->addRow(QStringLiteral("Категория организации"), OrganizationCategory);
    renaming_org_cxMemo = optionsMemo(p, "renaming_org_cxMemo");
    f->addRow(optionsCaption(p, QStringLiteral("Переименования образовательной организации (раздел доп. сведения диплома)")),
              renaming_org_cxMemo);
    edtMilType = optionsCombo(p, "edtMilType");
    f->addRow(QStringLiteral("Вид ВС"), edtMilType);
    edtMilType2 = new TqdmButtonEdit(p);
    edtMilType2->setObjectName(QStringLiteral("edtMilType2"));
    // Typing is blocked: the name is meant to come from the directory through the button, and
    // edtMilType2ButtonClick writes it.
    edtMilType2->setReadOnly(true);
    f->addRow(QStringLiteral("Род ВС"), edtMilType2);
    return p;
}

// Builds the page for the admission rules file. The edit holds the recorded file name and is
// read-only, because the name must match the file in the rules folder; it changes together with
// the file in the upload and delete handlers.
QWidget *TxpOptionsForm::buildApplicantsPage()
{
    QFormLayout *f = nullptr;
    QWidget *p = optionsPage(PageControl, "tsApplicants", QStringLiteral("Кандидаты"), f);
    AdmissionRulesPDFedit = optionsEdit(p, "AdmissionRulesPDFedit");
    AdmissionRulesPDFedit->setReadOnly(true);
    f->addRow(new QLabel(QStringLiteral("Правила поступления"), p), AdmissionRulesPDFedit);
    auto button = [p](const char *Name, const QString &Caption) {
        auto *b = new QPushButton(Caption, p);
        b->setObjectName(QLatin1String(Name));
        b->setAutoDefault(false);
        return b;
    };
    btnUploadRulesPDF = button("btnUploadRulesPDF", QStringLiteral("Загрузить в базу данных файл с правилами поступления"));
    btnDownloadRulesPDF = button("btnDownloadRulesPDF", QStringLiteral("Сохранить из базы данных файл с правилами поступления"));
    btnDeleteRulesPDF = button("btnDeleteRulesPDF", QStringLiteral("Удалить файл"));
    f->addRow(btnUploadRulesPDF);
    f->addRow(btnDownloadRulesPDF);
    f->addRow(btnDeleteRulesPDF);
    // No name is known yet, so there is nothing to download or delete. AdmissionRulesPDFeditChange
    // enables the two buttons once a name is loaded or uploaded.
    btnDownloadRulesPDF->setEnabled(false);
    btnDeleteRulesPDF->setEnabled(false);
    return p;
}

// Builds one panel per leading position, with the position list, the holder's name and the photo.
// It makes its own scroll area instead of calling optionsPage because it needs a grid;
// DirectorsScroll keeps that area so that UpdateAccess can disable the whole page at once. The
// panels collected in Directors are later used to fill, load and save the positions.
QWidget *TxpOptionsForm::buildDirectorsPage()
{
    auto *scroll = new QScrollArea(PageControl);
    scroll->setObjectName(QStringLiteral("DirectorsScroll"));
    scroll->setWidgetResizable(true);
    DirectorsScroll = scroll;
    auto *p = new QWidget(scroll);
    p->setObjectName(QStringLiteral("tsDirectors"));
    // The panels two by two: the page fits the window.
    auto *column = new QGridLayout(p);
    int panelCount = 0;
    // Key is the option name and Combo the widget name. Their numbers do not run together: "Zam3"
    // belongs to cbDirectorPos2 and "Zam0" to cbDirectorPos5, so neither can be derived from the
    // other. A new key must also be added to the list in SaveStatements, or its choice would be
    // loaded but not written.
    const struct
    {
        const char *Key, *Combo, *Caption;
    } panels[] = {
        {"position", "cbDirectorPos", "Начальник образовательной организации"},
        {"Zam1", "cbDirectorPos1", "Заместитель начальника (первый)"},
        {"Zam3", "cbDirectorPos2", "Заместитель начальника по учебной и научной работе"},
        {"Zam4", "cbDirectorPos3", "Заместитель начальника по тылу"},
        {"Zam5", "cbDirectorPos4", "Заместитель начальника по вооружению"},
        {"Zam0", "cbDirectorPos5", "Заместитель начальника по военно-политической работе"},
        {"Zam2", "cbDirectorPos6", "Начальник учебно-методического отдела"},
    };
    for (const auto &d : panels) {
        auto *box = new QGroupBox(QString::fromUtf8(d.Caption), p);
        auto *row = new QHBoxLayout(box);
        TDirectorPanel panel;
        panel.Key = QLatin1String(d.Key);
        panel.Position = optionsCombo(box, d.Combo);
        panel.Name = new QLabel(box);
        panel.Name->setObjectName(QLatin1String(d.Combo) + QStringLiteral("Name"));
        panel.Photo = optionsImage(box, (QByteArray(d.Combo) + "Photo").constData());
        auto *left = new QVBoxLayout;
        left->addWidget(panel.Position);
        left->addWidget(panel.Name);
        row->addLayout(left, 1);
        row->addWidget(panel.Photo);
        // Two panels per row, filled from the left: panel 3 goes to row 1, column 1, and the
        // seventh, panel 6, to row 3, column 0.
        column->addWidget(box, panelCount / 2, panelCount % 2);
        ++panelCount;
        Directors.append(panel);
    }
    // The first row below the panels takes the spare height, which keeps the panels at the top.
    // With 7 panels this is row 4, with 8 it would be row 4 as well.
    column->setRowStretch((panelCount + 1) / 2, 1);
    scroll->setWidget(p);
    PageControl->addTab(scroll, QStringLiteral("Руководство"));
    return p;
}

// Lays out the mail settings for the export: the local address, two alike server groups and the
// address of the receiving side.
QWidget *TxpOptionsForm::buildConsPage()
{
    QFormLayout *f = nullptr;
    QWidget *p = optionsPage(PageControl, "tsCons", QStringLiteral("Экспорт в конс. базу"), f);
    edtLocalEMail = optionsEdit(p, "edtLocalEMail");
    f->addRow(QStringLiteral("Почтовый адрес"), edtLocalEMail);
    // The pointers are passed by reference, so one lambda creates both groups and sets the form's
    // members. These members must be set before FormCreate puts them into m_textOptions, which
    // copies the pointer values.
    auto group = [&](const QString &Caption, QLineEdit *&Host, QLineEdit *&Port, QLineEdit *&User, QLineEdit *&Password,
                     const char *H, const char *Po, const char *U, const char *Pw) {
        auto *box = new QGroupBox(Caption, p);
        auto *g = new QFormLayout(box);
        Host = optionsEdit(box, H);
        Port = optionsEdit(box, Po);
        User = optionsEdit(box, U);
        Password = optionsEdit(box, Pw);
        // The plain text stays in the editor: masked, no copy, no menu.
        Password->setEchoMode(QLineEdit::Password);
        Password->setContextMenuPolicy(Qt::NoContextMenu);
        g->addRow(QStringLiteral("Сервер"), Host);
        g->addRow(QStringLiteral("Порт"), Port);
        g->addRow(QStringLiteral("Имя пользователя"), User);
        g->addRow(QStringLiteral("Пароль"), Password);
        f->addRow(box);
    };
    group(QStringLiteral("Входящая почта (POP3)"), edtPOP3Host, edtPOP3Port, edtPOP3UserId, edtPOP3Password, "edtPOP3Host",
          "edtPOP3Port", "edtPOP3UserId", "edtPOP3Password");
    group(QStringLiteral("Исходящая почта (SMTP)"), edtSMTPHost, edtSMTPPort, edtSMTPUserId, edtSMTPPassword, "edtSMTPHost",
          "edtSMTPPort", "edtSMTPUserId", "edtSMTPPassword");
    edtConsEMail = optionsEdit(p, "edtConsEMail");
    f->addRow(QStringLiteral("Почтовый адрес консолидированной базы"), edtConsEMail);
    return p;
}

// Lays out the addresses of the learning services and the logo for the site. These edits are
// stored as plain text through m_textOptions.
QWidget *TxpOptionsForm::buildDistancePage()
{
    QFormLayout *f = nullptr;
    QWidget *p = optionsPage(PageControl, "tsDistance", QStringLiteral("Дистанционное обучение"), f);
    // Each row holds the address of a form member, and the loop stores the new edit through it. An
    // edit added here also needs its option name in the FormCreate table to be loaded and saved.
    const struct
    {
        QLineEdit **Edit;
        const char *Name, *Caption;
    } edits[] = {
        {&edtWebinarSrv, "edtWebinarSrv", "Сервер дистанционного обучения"},
        {&edtTestSrv, "edtTestSrv", "Сервер тестирования"},
        {&edtLibSrv, "edtLibSrv", "Сервер библиотеки (Библио)"},
        {&edtLocalLibSrv, "edtLocalLibSrv", "Сервер внутренней библиотеки"},
        {&edtExtLibSrv, "edtExtLibSrv", "Сервер внешней библиотеки"},
        {&PortalEdit, "PortalEdit", "Интернет сайт"},
        {&IS_URL, "IS_URL", "Информационно-образовательная среда"},
        {&LogOutAction, "LogOutAction", "Страница после выхода из ИОС"},
    };
    for (const auto &e : edits) {
        *e.Edit = optionsEdit(p, e.Name);
        f->addRow(QString::fromUtf8(e.Caption), *e.Edit);
    }
    PNGLogoImage = optionsImage(p, "PNGLogoImage");
    f->addRow(QStringLiteral("Логотип для сайта"), PNGLogoImage);
    return p;
}

// Lays out the login rules, the two checks for protection software and the password rules in two
// columns.
QWidget *TxpOptionsForm::buildAdminPage()
{
    QFormLayout *f = nullptr;
    QWidget *p = optionsPage(PageControl, "tsAdmin", QStringLiteral("Администрирование"), f);
    auto *policy = new QGroupBox(QStringLiteral("Требования к парольной политике"), p);
    auto *pf = new QFormLayout(policy);
    NeedPasswordPEKEdit = optionsCheck(policy, "NeedPasswordPEKEdit", QStringLiteral("Ввод пароля для пользователей БПК"));
    pf->addRow(NeedPasswordPEKEdit);
    cbAuthentificateMethod = optionsCombo(policy, "cbAuthentificateMethod",
                                          {QStringLiteral("по паролю"), QStringLiteral("по карте"), QStringLiteral("смешанный")});
    pf->addRow(QStringLiteral("Метод аутентификации"), cbAuthentificateMethod);
    edtLoginLimit = optionsSpin(policy, "edtLoginLimit", 999999999);
    pf->addRow(QStringLiteral("Количество параллельных сеансов работы"), edtLoginLimit);
    edtUserLimit = optionsSpin(policy, "edtUserLimit", 999999999);
    pf->addRow(QStringLiteral("Максимальное количество одновременных сеансов"), edtUserLimit);
    f->addRow(policy);
    // Builds one group for a kind of protection software and sets the four members through
    // references. It captures f by reference, so a group lands in whatever column is current at
    // the time of the call.
    auto check = [&](const QString &Group, QCheckBox *&Box, const char *BoxName, const QString &Caption, QLineEdit *&Path,
                     const char *PathName, QLineEdit *&Linux, const char *LinuxName, QLineEdit *&Message,
                     const char *MessageName) {
        auto *g = new QGroupBox(Group, p);
        auto *gf = new QFormLayout(g);
        Box = optionsCheck(g, BoxName, Caption);
        Path = optionsEdit(g, PathName);
        Linux = optionsEdit(g, LinuxName);
        Message = optionsEdit(g, MessageName);
        gf->addRow(Box);
        gf->addRow(QStringLiteral("Windows (ветка реестра)"), Path);
        gf->addRow(QStringLiteral("Linux (приложение)"), Linux);
        gf->addRow(QStringLiteral("Текст сообщения для пользователя"), Message);
        f->addRow(g);
    };
    check(QStringLiteral("Проверка наличия СЗИ"), cbHardwareSecurity, "cbHardwareSecurity",
          QStringLiteral("Проверять наличие средств защиты информации"), cbHardwareSecurityPath, "cbHardwareSecurityPath",
          cbHardwareSecurityPathLinux, "cbHardwareSecurityPathLinux", cbHardwareMessage, "cbHardwareMessage");
    // Moves f to a new column between the two calls of check: the first group stays on the left,
    // and the antivirus group and all that follows go to the right.
    optionsNextColumn(p, f);
    check(QStringLiteral("Проверка наличия антивируса"), cbAntiVirusSecurity, "cbAntiVirusSecurity",
          QStringLiteral("Проверять наличие средств антивирусной защиты"), cbAntiVirusSecurityPath, "cbAntiVirusSecurityPath",
          cbAntiVirusSecurityPathLinux, "cbAntiVirusSecurityPathLinux", cbAntiVirusMessage, "cbAntiVirusMessage");
    AdvGlowButton1 = new QPushButton(QStringLiteral("Дополнительные проверки средств защиты"), p);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setAutoDefault(false);
    f->addRow(AdvGlowButton1);
    auto *guess = new QGroupBox(QStringLiteral("Критерии подбора пароля"), p);
    auto *gf = new QFormLayout(guess);
    minEdit = optionsSpin(guess, "minEdit", 999999999);
    countEdit = optionsSpin(guess, "countEdit", 999999999);
    gf->addRow(QStringLiteral("Временной интервал (минут)"), minEdit);
    gf->addRow(QStringLiteral("Количество попыток"), countEdit);
    f->addRow(guess);
    auto *params = new QGroupBox(QStringLiteral("Параметры парольной политики"), p);
    auto *pp = new QFormLayout(params);
    minPasswordLengthEdit = optionsSpin(params, "minPasswordLengthEdit", 999);
    passwordLettersCehckBox =
        optionsCheck(params, "passwordLettersCehckBox", QStringLiteral("Пароль должен содержать заглавные и строчные буквы"));
    pp->addRow(QStringLiteral("Длина пароля не менее (символов)"), minPasswordLengthEdit);
    pp->addRow(passwordLettersCehckBox);
    f->addRow(params);
    return p;
}

// Four switches in one group. cbHideClosed is worded the other way round from its stored option,
// and both LoadOptions and SaveStatements invert it.
QWidget *TxpOptionsForm::buildOtherPage()
{
    QFormLayout *f = nullptr;
    QWidget *p = optionsPage(PageControl, "tsOther", QStringLiteral("Другие настройки"), f);
    auto *g = new QGroupBox(QStringLiteral("Другие настройки"), p);
    auto *gl = new QVBoxLayout(g);
    ShowRollbackFunctionsEdit = optionsCheck(
        g, "ShowRollbackFunctionsEdit", QStringLiteral("Отображать пункты меню отката к предыдущей версии для учебных планов"));
    CloseEducationalStructureEdit =
        optionsCheck(g, "CloseEducationalStructureEdit", QStringLiteral("Закрыть структуру ВУЗа для редактирования"));
    cbHideClosed = optionsCheck(g, "cbHideClosed", QStringLiteral("Исключать из списков закрытые подразделения"));
    cbCheckVUS = optionsCheck(g, "cbCheckVUS", QStringLiteral("Контролировать наличие ВУС в справочнике"));
    for (QCheckBox *c : {ShowRollbackFunctionsEdit, CloseEducationalStructureEdit, cbHideClosed, cbCheckVUS})
        gl->addWidget(c);
    f->addRow(g);
    return p;
}

// --- create, access, show

void TxpOptionsForm::FormCreate()
{
    // What follows prepares the lists and the binding table; the option values themselves are
    // filled in by LoadOptions, which needs both.
    TxpForm::FormCreate();
    cbHardwareSecurityPath->setEnabled(true);
    cbAntiVirusSecurityPath->setEnabled(true);
    cbHardwareSecurityPathLinux->setEnabled(false);
    cbAntiVirusSecurityPathLinux->setEnabled(false);
    // The box is shown to one login only. Hidden, it is still loaded and saved like the others, so
    // a save by another user writes back the value that was read.
    cb1HourLessons->setVisible(xpApp().GetUserInfo() && xpApp().GetUserInfo()->Login == QStringLiteral("qdm"));
    // Key and Text are column numbers in the query, so the column order of the SQL passed in
    // matters.
    auto fill = [](QComboBox *Box, const QString &Sql, int Key, int Text) {
        Box->clear();
        std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(Sql));
        for (q->First(); !q->Eof(); q->Next())
            AddComboItem(Box, q->Fields()[Key]->AsLargeInt(), q->Fields()[Text]->AsString());
    };
    {
        ResidingSubjectEdit->clear();
        std::unique_ptr<TqdmQuery> q(
            dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM xp_subjects WHERE Archive = 0 ORDER BY Subject;")));
        // The query selects all columns, so the two needed are looked up by name. A missing column
        // gives key 0 or an empty caption instead of a failure.
        TField *key = q->FindField(QStringLiteral("idsubject"));
        TField *text = q->FindField(QStringLiteral("subject"));
        for (q->First(); !q->Eof(); q->Next())
            AddComboItem(ResidingSubjectEdit, key ? key->AsLargeInt() : 0, text ? text->AsString() : QString());
    }
    // The id becomes the item key, but MilitaryType is stored by the caption, the short name.
    fill(edtMilType, QStringLiteral("SELECT id,shortname from svo_codes where razdel_code='300100' order by code"), 0, 1);

    // Cleared first, so that running this again would not bind each option twice.
    m_textOptions.clear();
    // Binds an option name to its control. LoadOptions and SaveStatements both walk this list, so
    // one line here is enough for a setting to be read and written as text. The control must be of
    // a kind optionsControlText knows. The two mail passwords are listed as well, but both walks
    // recognise them by their control and convert them.
    const std::pair<const char *, QWidget *> texts[] = {
        {"GOU_Short", EdtShortName}, {"GOU_Name", GOUNameEdit}, {"OVU_Name", OVUNameEdit}, {"Dep_Name", DEPNameEdit},
        {"Admission_Rules", AdmissionRulesPDFedit}, {"edu_period", LPEdit}, {"phones", cxMemoPhones},
        {"address", cxMemoAddress}, {"ResidingSubject", ResidingSubjectEdit}, {"MilitaryType", edtMilType},
        {"MilitaryType2", edtMilType2}, {"ResidingTown", ResidingTownEdit}, {"statperson", edtStatPerson},
        {"diffperson", edtDiffPerson}, {"FxCount", FxCountEdit}, {"ScheduleMaxMove", ScheduleMaxMoveEdit},
        {"ScheduleBeforeExam", edtScheduleBeforeExam}, {"ScheduleBeforeTest", edtScheduleBeforeTest},
        {"ScheduleMaxNumExams", edtScheduleMaxNumExams}, {"ScheduleMaxNumCredits", edtScheduleMaxNumCredits},
        {"ScheduleMaxNumWorks", edtScheduleMaxNumWorks}, {"JournalGradeBlockDays", edtJournalGradeBlockDays},
        {"CertGradeBlockDays", edtCertGradeBlockDays}, {"MaxFileSize", edtMaxFileSize},
        {"class_journal_style", cxcbxClassJournalStyle}, {"OKPO", OKPOEdit}, {"ntlm_domain", DomainNameEdit},
        {"YearAccreditation", edtYearAccreditation}, {"EnglishName", EnglishName}, {"Renaming_Org", renaming_org_cxMemo},
        {"OKATO", OKATO}, {"OKVED", OKVED}, {"EGRUL", EGRUL}, {"PostAddress", PostAddress},
        {"InternationalPhoneCode", InternationalPhoneCode}, {"Email", Email}, {"local_email_for_cons", edtLocalEMail},
        {"ConsPOP3Host", edtPOP3Host}, {"ConsPOP3Port", edtPOP3Port}, {"ConsPOP3UserId", edtPOP3UserId},
        {"ConsPOP3Password", edtPOP3Password}, {"ConsSMTPHost", edtSMTPHost}, {"ConsSMTPPort", edtSMTPPort},
        {"ConsSMTPUserId", edtSMTPUserId}, {"ConsSMTPPassword", edtSMTPPassword}, {"cons_email", edtConsEMail},
        {"webinar_url", edtWebinarSrv}, {"test_url", edtTestSrv}, {"library_url", edtLibSrv},
        {"local_library_url", edtLocalLibSrv}, {"external_library_url", edtExtLibSrv}, {"portal_url", PortalEdit},
        {"is_url", IS_URL}, {"logoutaction", LogOutAction}, {"HWSecurityMessage", cbHardwareMessage},
        {"AVSecurityMessage", cbAntiVirusMessage},
    };
    // These count as 0 when their row is missing, so the numeric fields show a value instead of
    // nothing.
    const QStringList zero = {QStringLiteral("statperson"), QStringLiteral("diffperson"), QStringLiteral("ScheduleBeforeExam"),
                              QStringLiteral("ScheduleBeforeTest"), QStringLiteral("ScheduleMaxNumExams"),
                              QStringLiteral("ScheduleMaxNumCredits"), QStringLiteral("ScheduleMaxNumWorks"),
                              QStringLiteral("JournalGradeBlockDays"), QStringLiteral("CertGradeBlockDays"),
                              QStringLiteral("YearAccreditation")};
    // The default applies only if the option has no row at all; an option stored empty stays
    // empty. Names not covered below default to an empty text, MaxFileSize to 20.
    for (const auto &[key, control] : texts) {
        const QString k = QLatin1String(key);
        QString def;
        if (zero.contains(k))
            def = QStringLiteral("0");
        else if (k == QLatin1String("MaxFileSize"))
            def = QStringLiteral("20");
        else if (k == QLatin1String("class_journal_style"))
            def = QStringLiteral("0");
        m_textOptions.append({k, control, def});
    }
    // OkButtonClick wants this flag set before it accepts a changed full name.
    m_casesEdited = false;
    for (TcxImage *i : {DepLogoImage, PhotoEdit, PNGLogoImage})
        i->SetEmptyText(QStringLiteral("Нажмите ПКМ для загрузки"));
    for (const TDirectorPanel &d : std::as_const(Directors))
        d.Photo->SetEmptyText(QString());
}

// Applies the read-only mode and refills the lists of positions and organisations. Refilling drops
// the current choice, so it has to come before LoadOptions, which selects the stored keys among
// these items.
void TxpOptionsForm::UpdateAccess()
{
    TxpForm::UpdateAccess();
    if (ReadOnly) {
        // The search goes through all levels, so it reaches the edits on each tab, the hidden ones
        // included.
        const QList<QWidget *> all = findChildren<QWidget *>();
        for (QWidget *w : all) {
            const bool edit = qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QSpinBox *>(w)
                              || qobject_cast<TqdmButtonEdit *>(w);
            // The combo boxes' own line edits stay with their box.
            if (edit && !qobject_cast<QComboBox *>(w->parentWidget()))
                w->setEnabled(false);
        }
        DirectorsScroll->setEnabled(false);
    }
    OkButton->setEnabled(!ReadOnly);
    Btn_GOU_Name_Flex->setEnabled(!ReadOnly);
    btnUploadRulesPDF->setEnabled(!ReadOnly);
    // Deleting needs both write access and a recorded file; AdmissionRulesPDFeditChange applies
    // the same rule whenever the name changes.
    btnDeleteRulesPDF->setEnabled(!ReadOnly && !AdmissionRulesPDFedit->text().isEmpty());
    // Takes the positions that are in use in divisions, cathedras or faculties. A null pos_overlay
    // counts as false, so only rows where it is true are left out. UNION removes repeats, and a
    // position used in all three tables appears once.
    const QString positions =
        QStringLiteral("SELECT p.pid,  p.name\r\nFROM positions p\r\nWHERE p.pid IN (  SELECT positionid FROM division_personnel "
                       "WHERE not coalesce(pos_overlay,false)  UNION SELECT positionid FROM cathedra_personnel WHERE not "
                       "coalesce(pos_overlay,false)  UNION SELECT positionid FROM faculty_personnel WHERE not "
                       "coalesce(pos_overlay,false) ) ORDER BY 2;");
    for (const TDirectorPanel &d : std::as_const(Directors)) {
        // Clearing and filling moves the current index, and each move would run the staff query of
        // the change handler. The signals stay blocked until the end of this pass of the loop.
        const QSignalBlocker block(d.Position);
        d.Position->clear();
        std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(positions));
        for (q->First(); !q->Eof(); q->Next())
            AddComboItem(d.Position, q->Fields()[0]->AsLargeInt(), q->Fields()[1]->AsString());
        // The empty item must stay last: LoadOptions selects the last item when no position is
        // stored or the stored one is no longer in the list.
        d.Position->addItem(QString());
    }
    own_client_id_cxComboBox->clear();
    std::unique_ptr<TqdmQuery> clients(
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT idclient, name \r\nFROM xp_clients \r\nORDER BY 2;")));
    for (clients->First(); !clients->Eof(); clients->Next())
        AddComboItem(own_client_id_cxComboBox, clients->Fields()[0]->AsLargeInt(), clients->Fields()[1]->AsString());
    // Last again, for the same fallback. No signal needs blocking here, since buildUi connects no
    // handler to this box.
    own_client_id_cxComboBox->addItem(QString());
}

void TxpOptionsForm::FormShow()
{
    TxpForm::FormShow();
    PageControl->setCurrentIndex(0);
    // Runs on each showing, so edits left over from an earlier showing are replaced by the
    // snapshot in m_options.
    LoadOptions();
}

// Looks an option up by scanning the snapshot from the start; the name is compared without regard
// to case and the first match wins. A missing row gives Default, but a row with a null value gives
// an empty string: callers that parse numbers must handle that case themselves. The method is
// const, yet it moves the cursor of m_options, so it must not be called from within another loop
// over that query.
QString TxpOptionsForm::OptionValue(const QString &Key, const QString &Default) const
{
    TField *name = m_options->FindField(QStringLiteral("name"));
    TField *value = m_options->FindField(QStringLiteral("value"));
    if (!name || !value)
        return Default;
    for (m_options->First(); !m_options->Eof(); m_options->Next())
        if (name->AsString().compare(Key, Qt::CaseInsensitive) == 0)
            return value->IsNull() ? QString() : QString::fromUtf8(value->AsBytes());
    return Default;
}

// Fills the controls from the snapshot, one small lambda per way of storing. Each lambda has its
// counterpart in SaveStatements, and a change in one conversion has to be made in both. The text
// options come last, followed by the two handlers that depend on their contents.
void TxpOptionsForm::LoadOptions()
{
    // Only the exact text "1" ticks the box; a missing, empty or different value leaves it
    // unticked.
    auto flag = [this](QCheckBox *Box, const char *Key) {
        Box->setChecked(OptionValue(QLatin1String(Key), QStringLiteral("0")) == QStringLiteral("1"));
    };
    flag(NeedPasswordPEKEdit, "Need_password_PEK");
    flag(Unite46, "unite_lessons_in_journal");
    flag(cbControlPlan, "control_plan_manager");
    flag(cb1HourLessons, "Is_lesson_pair");
    flag(cbHardwareSecurity, "HWSecurity");
    flag(cbAntiVirusSecurity, "AVSecurity");
    flag(BelongsMO, "BelongsMO");
    flag(ShowRollbackFunctionsEdit, "ShowRollbackFunctions");
    flag(CloseEducationalStructureEdit, "CloseEducationalStructure");
    flag(passwordLettersCehckBox, "password_case");
    flag(cbCheckVUS, "check_vus");
    // The option says whether closed divisions are shown, the box whether they are hidden, so "0"
    // ticks it. A missing option counts as "0" and ticks it too.
    cbHideClosed->setChecked(OptionValue(QStringLiteral("showhidendivisions"), QStringLiteral("0")) == QStringLiteral("0"));

    // The default also covers a value that is present but not a number: an empty password_length
    // fails to parse and gives 6, just as a missing one does.
    auto number = [this](QSpinBox *Spin, const char *Key, int Default) {
        bool ok = false;
        const int v = OptionValue(QLatin1String(Key), QString::number(Default)).trimmed().toInt(&ok);
        Spin->setValue(ok ? v : Default);
    };
    number(edtLoginLimit, "LoginLimit", 0);
    number(edtUserLimit, "UsersLimit", 0);
    number(minEdit, "password_min", 0);
    number(countEdit, "password_count", 0);
    number(minPasswordLengthEdit, "password_length", 6);

    // These lists are stored as the item's position. Without a usable value LoginMethod gives 2,
    // the third caption.
    auto index = [this](QComboBox *Box, const char *Key, int Default) {
        bool ok = false;
        const int v = OptionValue(QLatin1String(Key), QString::number(Default)).trimmed().toInt(&ok);
        Box->setCurrentIndex(ok ? v : Default);
    };
    index(edtSchoolType, "SchoolType", 0);
    index(IncorporationForm, "IncorporationForm", 0);
    index(OrganizationCategory, "OrganizationCategory", 0);
    index(cbAuthentificateMethod, "LoginMethod", 2);

    // Key 0 means that nothing is chosen. Then, and also when the stored key has no item, the
    // empty last item added by UpdateAccess is selected.
    auto key = [this](QComboBox *Box, const QString &Key) {
        const qint64 k = OptionValue(Key, QStringLiteral("0")).trimmed().toLongLong();
        if (k == 0 || !SelectComboByKey(Box, k))
            Box->setCurrentIndex(Box->count() - 1);
    };
    for (const TDirectorPanel &d : std::as_const(Directors)) {
        key(d.Position, d.Key);
        // Called directly because selecting the index that is already current raises no signal,
        // and the name and photo would then stay as they were.
        cbDirectorPoscxComboBoxPropertiesChange(d.Position);
    }
    key(own_client_id_cxComboBox, QStringLiteral("own_client_id"));

    // An unknown code gives -1 and falls back to the first language. The comparison is
    // case-sensitive here, unlike the lookup of option names.
    const int language = OptionsLanguages.indexOf(OptionValue(QStringLiteral("Language"), QStringLiteral("ru")));
    edtLanguage->setCurrentIndex(language >= 0 ? language : 0);

    // Paths are stored with a backtick in place of the separator: A`B is shown as A\B for the
    // registry and as A/B for Linux. SaveStatements does the reverse for the registry paths.
    auto path = [this](QLineEdit *Edit, const char *Key, QChar Separator) {
        Edit->setText(OptionValue(QLatin1String(Key), QString()).replace(u'`', Separator));
    };
    path(cbHardwareSecurityPath, "HWSecurityPath", u'\\');
    path(cbAntiVirusSecurityPath, "AVSecurityPath", u'\\');
    path(cbHardwareSecurityPathLinux, "HWSecurityPath_LINUX", u'/');
    path(cbAntiVirusSecurityPathLinux, "AVSecurityPath_LINUX", u'/');

    // Text that doesn't parse and the empty-date marker 30.12.1899 both clear the field;
    // "05.09.2020" is read as the fifth of September.
    auto date = [this](TcxRxDateEdit *Edit, const char *Key) {
        const QDate d = QDate::fromString(OptionValue(QLatin1String(Key), QString()).trimmed(), QStringLiteral("dd.MM.yyyy"));
        Edit->setDate(d.isValid() && d != QDate(1899, 12, 30) ? d : QDate());
    };
    date(EducEndDate, "educ_periodend");
    date(DateFoundation, "date_foundation");

    auto picture = [](TcxImage *Image, const char *Key) {
        QImage image;
        LoadOptionBlob(QLatin1String(Key), image);
        Image->setPicture(image);
        // Resets the flag after the picture is set, so that SaveStatements writes only pictures
        // changed since loading.
        Image->setModified(false);
    };
    picture(PhotoEdit, "GOU_Logo");
    picture(DepLogoImage, "Dep_Logo");
    picture(PNGLogoImage, "GOU_Logo_PNG");

    // Keeps the two mail passwords in their stored form, for passwordToStore to compare with. It
    // is emptied first, as the form can be loaded more than once.
    m_storedSecrets.clear();
    for (const TTextOption &t : std::as_const(m_textOptions)) {
        QString text = OptionValue(t.Key, t.Default);
        // The edit gets the readable password, or stays empty if the stored form can't be read
        // here. The raw text goes into m_storedSecrets before the conversion overwrites it.
        if (t.Control == edtPOP3Password || t.Control == edtSMTPPassword) {
            m_storedSecrets.insert(t.Key, text);
            QString plain;
            text = xp::unprotectOptionSecret(text, plain) ? plain : QString();
        }
        optionsSetControlText(t.Control, text);
    }
    // Setting a text equal to the present one raises no textChanged, so the colour and the file
    // buttons are brought up to date explicitly.
    EnglishNamePropertiesChange();
    AdmissionRulesPDFeditChange();
}

// --- save

QString TxpOptionsForm::WriteOption(const QString &Key, const QString &Text)
{
    return xp::optionUpsertSql(Key, Text);
}

// Builds the SQL for a picture option. Empty bytes delete the row, so a removed picture leaves no
// empty value behind. The result already ends with a semicolon and Batches adds another, which
// only makes an empty statement.
QString TxpOptionsForm::WriteOptionBlob(const QString &Key, const QByteArray &Bytes)
{
    if (Bytes.isEmpty())
        return QStringLiteral("DELETE FROM Options WHERE name = ") + SqlStringLiteral(Key) + QLatin1Char(';');
    // An update followed by an insert that takes effect only if the name is not there yet. For an
    // existing row the UPDATE writes and the INSERT selects nothing; for a new one it is the other
    // way round. The numbered placeholders let each argument appear twice.
    return xp::format(QStringLiteral("UPDATE options SET value=%1:s::bytea WHERE name=%0:s; INSERT INTO options (name,value) "
                                     "SELECT t.name,t.value FROM (SELECT %0:s::character varying as name, %1:s::bytea as value) "
                                     "t where t.name NOT IN (SELECT name FROM options); "),
                      {SqlStringLiteral(Key), StreamToSqlBytea(Bytes)});
}

// Returns the bytes to store for a picture, and an empty array if there is none, which
// WriteOptionBlob turns into a DELETE.
QByteArray TxpOptionsForm::pictureBytes(TcxImage *Image) const
{
    if (!Image->HasPicture())
        return QByteArray();
    // The loaded file as it is: its format and bytes are kept.
    if (!Image->FileName().isEmpty()) {
        QFile file(Image->FileName());
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    // Reached when the picture has no file name or its file can no longer be opened: the image in
    // memory is encoded as PNG instead.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image->Picture().save(&buffer, "PNG");
    return bytes;
}

// Turns the content of a password edit into the text to store. Ok becomes false only if the
// password can't be protected; the caller must then give up the save, because the empty result is
// no valid value. The raw text from m_storedSecrets tells an edit that is empty because nothing
// could be read from one the user emptied.
QString TxpOptionsForm::passwordToStore(const QString &Key, QLineEdit *Edit, bool &Ok) const
{
    Ok = true;
    const QString typed = Edit->text();
    const QString stored = m_storedSecrets.value(Key);
    QString plain;
    // A stored form this workstation cannot read stays as it is unless a new
    // password was typed.
    if (typed.isEmpty() && xp::isProtectedOptionSecret(stored) && !xp::unprotectOptionSecret(stored, plain))
        return stored;
    QString protectedText;
    // A password that was readable and has been cleared arrives here as an empty text and replaces
    // the old one.
    if (!xp::protectOptionSecret(typed, protectedText)) {
        Ok = false;
        return QString();
    }
    return protectedText;
}

// Builds the statements for all settings without running any, so a failure here leaves the
// database untouched. An empty list means that a mail password could not be protected; on success
// the list is never empty, since the flags are always added. It also has a side effect on the
// form: the registry check may untick a box.
QStringList TxpOptionsForm::SaveStatements()
{
    QStringList out;
    auto flag = [&](const char *Key, QCheckBox *Box) { out << WriteOption(QLatin1String(Key), Box->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); };
    auto text = [&](const char *Key, const QString &Text) { out << WriteOption(QLatin1String(Key), Text); };
    // Writes the key of the selected item, with 0 for no choice, which LoadOptions maps to the
    // empty last item.
    auto key = [&](const char *Key, QComboBox *Box) { text(Key, QString::number(GetSelectedKey(Box, 0))); };
    auto date = [&](const char *Key, TcxRxDateEdit *Edit) {
        const QDate d = Edit->Date();
        // An empty field is written as the marker date, so the row exists and loads back as empty.
        text(Key, d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : OptionsEmptyDate);
    };
    // Unticks a protection check whose registry key isn't found on this computer. It reads the
    // path from the edit, with backslashes, not the stored form with backticks.
    auto registry = [](QCheckBox *Box, QLineEdit *Path) {
        if (Box->isChecked() && !RegistryKeyExists(Path->text()))
            Box->setChecked(false);
    };
    flag("Need_password_PEK", NeedPasswordPEKEdit);
    flag("unite_lessons_in_journal", Unite46);
    flag("control_plan_manager", cbControlPlan);
    flag("Is_lesson_pair", cb1HourLessons);
    // The copy is changed, not the edit: replace works in place, and the path on the screen must
    // keep its backslashes for the registry check on the next line.
    text("HWSecurityPath", QString(cbHardwareSecurityPath->text()).replace(u'\\', u'`'));
    // Must stand before the flag below, which stores the state of the box after this check: with a
    // key that isn't found, "0" is written.
    registry(cbHardwareSecurity, cbHardwareSecurityPath);
    flag("HWSecurity", cbHardwareSecurity);
    text("AVSecurityPath", QString(cbAntiVirusSecurityPath->text()).replace(u'\\', u'`'));
    registry(cbAntiVirusSecurity, cbAntiVirusSecurityPath);
    flag("AVSecurity", cbAntiVirusSecurity);
    text("LoginLimit", QString::number(edtLoginLimit->value()));
    text("UsersLimit", QString::number(edtUserLimit->value()));
    text("LoginMethod", QString::number(cbAuthentificateMethod->currentIndex()));
    flag("BelongsMO", BelongsMO);
    date("educ_periodend", EducEndDate);
    date("date_foundation", DateFoundation);
    text("SchoolType", QString::number(edtSchoolType->currentIndex()));
    text("IncorporationForm", QString::number(IncorporationForm->currentIndex()));
    text("OrganizationCategory", QString::number(OrganizationCategory->currentIndex()));
    // Finds the panel by its option name. A name without a panel adds no statement.
    auto director = [&](const char *Key) {
        for (const TDirectorPanel &d : std::as_const(Directors))
            if (d.Key == QLatin1String(Key))
                key(Key, d.Position);
    };
    for (const char *k : {"position", "Zam0", "Zam1", "Zam2", "Zam3", "Zam4", "Zam5"})
        director(k);
    key("own_client_id", own_client_id_cxComboBox);
    // With no language selected the index is -1, and value() then gives "ru".
    text("Language", OptionsLanguages.value(edtLanguage->currentIndex(), QStringLiteral("ru")));
    flag("ShowRollbackFunctions", ShowRollbackFunctionsEdit);
    // Inverted, as in LoadOptions: a ticked box is stored as "0".
    text("showhidendivisions", cbHideClosed->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    flag("CloseEducationalStructure", CloseEducationalStructureEdit);
    flag("password_case", passwordLettersCehckBox);
    text("password_length", QString::number(minPasswordLengthEdit->value()));
    text("password_min", QString::number(minEdit->value()));
    text("password_count", QString::number(countEdit->value()));
    flag("check_vus", cbCheckVUS);
    const std::pair<const char *, TcxImage *> pictures[] = {
        {"GOU_Logo", PhotoEdit}, {"Dep_Logo", DepLogoImage}, {"GOU_Logo_PNG", PNGLogoImage}};
    // Untouched pictures produce no statement, so their stored bytes stay exactly as they are.
    for (const auto &[k, image] : pictures)
        if (image->Modified())
            out << WriteOptionBlob(QLatin1String(k), pictureBytes(image));
    for (const TTextOption &t : std::as_const(m_textOptions)) {
        // The passwords are told apart by their control, as in LoadOptions, and must not take the
        // plain branch below.
        if (t.Control == edtPOP3Password || t.Control == edtSMTPPassword) {
            bool ok = true;
            const QString stored = passwordToStore(t.Key, qobject_cast<QLineEdit *>(t.Control), ok);
            // Throws away what has been collected so far; SaveOptions takes the empty list as the
            // sign of this failure.
            if (!ok)
                return QStringList();
            out << WriteOption(t.Key, stored);
        } else {
            out << WriteOption(t.Key, optionsControlText(t.Control));
        }
    }
    return out;
}

// Joins the statements into texts of at most 50 each, in their original order. Without a changed
// picture SaveStatements gives 90 statements, which make one batch of 50 and one of 40. An empty
// list gives no batch at all.
QStringList TxpOptionsForm::Batches(const QStringList &Statements)
{
    QStringList out;
    QString batch;
    int count = 0;
    for (const QString &s : Statements) {
        batch += s + QStringLiteral(";\r\n");
        if (++count == 50) {
            out << batch;
            batch.clear();
            count = 0;
        }
    }
    // The last, shorter batch; with an exact multiple of 50 nothing is left over and no empty text
    // is added.
    if (!batch.isEmpty())
        out << batch;
    return out;
}

// Checks the closing date, builds the statements and runs them. Returns true only after the last
// batch, and OkButtonClick closes the form on that result.
bool TxpOptionsForm::SaveOptions()
{
    // An empty date is allowed; only a field with text that makes no date, such as 31.02.2020,
    // stops the save.
    if (!EducEndDate->IsEmpty() && !EducEndDate->Date().isValid()) {
        ShowInformation(QStringLiteral("Задайте корректную дату"));
        PageControl->setCurrentWidget(optionsTabOf(tsMain));
        EducEndDate->setFocus();
        return false;
    }
    // Taking the focus away makes the editor in use finish its input, so the statements are built
    // from final values.
    OkButton->setFocus();
    const QStringList statements = SaveStatements();
    // The list is empty only when a mail password could not be protected. Nothing has been written
    // at this point, and the form stays open.
    if (statements.isEmpty()) {
        ShowWarning(QStringLiteral("Пароль почтового сервера не сохранён: на этом рабочем месте не задан ключ защиты паролей."));
        return false;
    }
    // Each batch is one text; no transaction around them, so a failing batch
    // leaves the earlier ones written.
    for (const QString &batch : Batches(statements))
        dataModule().ExecuteSQL(batch);
    xpApp().LoadLocalSettings();
    return true;
}

// Compares with the name read when the form was created, ignoring spaces at both ends. Adding a
// blank at the end is therefore no change.
bool TxpOptionsForm::nameChanged() const
{
    return GOUNameEdit->toPlainText().trimmed() != OptionValue(QStringLiteral("GOU_Name"), QString()).trimmed();
}

// Shows the message first, then opens the page, if one is given, and puts the focus on the
// control. The page has to be switched before the focus is set, because a control on a hidden tab
// can't show it.
void TxpOptionsForm::refuse(QWidget *Page, QWidget *Control, const QString &Text)
{
    ShowWarning(Text);
    if (Page)
        PageControl->setCurrentWidget(optionsTabOf(Page));
    if (Control)
        Control->setFocus();
}

void TxpOptionsForm::OkButtonClick()
{
    // Both ports may be left empty; a filled one must be a whole number. The checks in this method
    // stop at the first failure, so the user sees one message at a time.
    for (QLineEdit *port : {edtPOP3Port, edtSMTPPort})
        if (!port->text().trimmed().isEmpty() && !optionsIsInteger(port->text())) {
            refuse(tsCons, port, QStringLiteral("Неправильно задан порт почтового сервера."));
            return;
        }
    // The index is -1 if the stored text matches neither caption, for instance the default "0" of
    // a missing option. The style has to be chosen before the form can be saved.
    if (cxcbxClassJournalStyle->currentIndex() < 0) {
        refuse(tsMain, cxcbxClassJournalStyle, QStringLiteral("Укажите вид классного журнала."));
        return;
    }
    if (GOUNameEdit->toPlainText().trimmed().isEmpty()) {
        refuse(nullptr, GOUNameEdit, QStringLiteral("Введите полное наименование образовательной организации."));
        return;
    }
    // A new name is accepted only after the case forms dialog has been opened for it. Differences
    // in outer spaces don't count, as nameChanged trims both sides.
    if (nameChanged() && !m_casesEdited) {
        refuse(nullptr, Btn_GOU_Name_Flex, QStringLiteral("При изменении полного наименования необходимо отредактировать падежные Формы."));
        return;
    }
    // A refused save keeps the form open with the user's input.
    if (SaveOptions())
        close();
}

void TxpOptionsForm::CancelButtonClick()
{
    // Closes without writing the controls. A rules file uploaded or deleted meanwhile stays so,
    // because those buttons act on the database at once.
    close();
}

void TxpOptionsForm::Btn_GOU_Name_FlexClick()
{
    TFlexEditForm cases(this, QStringLiteral("GOU_Name"));
    cases.ShowModal();
    // The dialog counts only if the name in the edit already differs from the stored one. Opened
    // before the name is changed, it leaves the flag false, and OkButtonClick still asks for the
    // case forms afterwards.
    m_casesEdited = nameChanged();
}

// --- admission rules

void TxpOptionsForm::AdmissionRulesPDFeditChange()
{
    // The name in the edit stands for the file on the server. Downloading is possible in read-only
    // mode too, deleting is not.
    const bool shown = !AdmissionRulesPDFedit->text().isEmpty();
    btnDownloadRulesPDF->setEnabled(shown);
    btnDeleteRulesPDF->setEnabled(shown && !ReadOnly);
}

// Replaces the admission rules in a fixed order: upload the new file, record its name, remove the
// old file, show the new name. The checks all come before the upload, so a refusal changes
// nothing. The name is stored at once; a later save of the form writes the same name again from
// the edit.
void TxpOptionsForm::btnUploadRulesPDFClick()
{
    const QString recorded = AdmissionRulesPDFedit->text();
    // Asked only if a file is recorded. Any answer but yes, including closing the question, keeps
    // the old rules.
    if (!recorded.isEmpty() && ConfirmYesNoCancel(QStringLiteral("Заменить правила поступления новым файлом?")) != mrYes)
        return;
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("PDF|*.pdf")));
    const QString local = xp::runFileDialog(dialog);
    if (local.isEmpty() || !CheckUploadFileSize(local))
        return;
    const QFileInfo info(local);
    // The suffix is tested on the chosen file itself, in lower case, so "Rules.PDF" passes.
    if (info.suffix().toLower() != QStringLiteral("pdf")) {
        ShowWarning(QStringLiteral("Файл с правилами поступления должен быть в формате PDF."));
        return;
    }
    const QString name = StripSpecialChars(info.fileName());
    // After the cleaning a name can be down to its extension: "#.pdf" loses the sign and then the
    // leading dot, and "pdf" is left. Such a name is refused just like an empty one.
    if (name.isEmpty() || name.toLower() == QStringLiteral("pdf")) {
        ShowWarning(QStringLiteral("После удаления из имени файла символов #%'$!?") + QLatin1Char('"')
                    + QStringLiteral("* и точек в начале имени файла, а также пробелов в начале имени файла и в конце расширения "
                                     "файла — от имени файла ничего не осталось. Не надо так называть файлы!"));
        return;
    }
    // The new file first: a failed upload leaves the old rules and their name.
    dataModule().qdmConnection()->UploadFile(local, RulesFolder() + name, false, &FileTransferProgress);
    dataModule().ExecuteSQL(WriteOption(QStringLiteral("Admission_Rules"), name) + QLatin1Char(';'));
    // With an unchanged name the upload has gone to the same path, and removing the recorded file
    // would delete the new one. The old file goes only after the option names the new one.
    if (!recorded.isEmpty() && recorded != name)
        dataModule().qdmConnection()->RemoveFile(RulesFolder() + recorded);
    // Raises textChanged, which enables the download and delete buttons.
    AdmissionRulesPDFedit->setText(name);
}

// Copies the recorded file to a place the user picks, with the recorded name as the suggestion.
// Each way out before the last line leaves the disk unchanged.
void TxpOptionsForm::btnDownloadRulesPDFClick()
{
    const QString recorded = AdmissionRulesPDFedit->text();
    if (recorded.isEmpty())
        return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(recorded);
    const QString local = xp::runFileDialog(dialog);
    if (local.isEmpty())
        return;
    if (QFileInfo::exists(local) && !ConfirmYesNo(QStringLiteral("Файл существует. Перезаписать?")))
        return;
    dataModule().DownloadFile(RulesFolder() + recorded, local, &FileTransferProgress);
}

// Removes the file, blanks the stored name and clears the edit, which disables the download and
// delete buttons through textChanged. The option row stays, with an empty value.
void TxpOptionsForm::btnDeleteRulesPDFClick()
{
    const QString recorded = AdmissionRulesPDFedit->text();
    if (recorded.isEmpty())
        return;
    dataModule().qdmConnection()->RemoveFile(RulesFolder() + recorded);
    dataModule().ExecuteSQL(WriteOption(QStringLiteral("Admission_Rules"), QString()) + QLatin1Char(';'));
    AdmissionRulesPDFedit->clear();
}

// --- the other handlers

void TxpOptionsForm::cbDirectorPoscxComboBoxPropertiesChange(QComboBox *Box)
{
    // Finds the panel that owns the box and shows who holds the chosen position. A box that
    // belongs to no panel changes nothing.
    for (const TDirectorPanel &d : std::as_const(Directors)) {
        if (d.Position != Box)
            continue;
        const qint64 position = GetSelectedKey(Box, 0);
        // HAVING is what makes an unoccupied position return no row: an aggregate without GROUP BY
        // would otherwise give one row with count 0. With exactly one person min(s.mid) is that
        // person, so it serves for the name and the photo; with several the name is replaced by a
        // note that it needs clarifying.
        std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT count(DISTINCT s.mid) AS cnt,\r\n"
                           "       CASE WHEN count(DISTINCT s.mid) = 1 THEN xp_f_get_mid_fio(min(s.mid), 0)\r\n"
                           "            ELSE 'Требуется уточнение' END AS fio,\r\n"
                           "       (SELECT pf.photo FROM xp_personal_file pf WHERE pf.mid = min(s.mid) AND pf.photo IS NOT NULL\r\n"
                           "         LIMIT 1) AS photo\r\n"
                           "  FROM vw_staff s JOIN people p ON p.mid = s.mid\r\n"
                           " WHERE s.positionid = %d\r\n"
                           "HAVING count(DISTINCT s.mid) > 0"),
            {position})));
        q->First();
        // Nobody holds the position, so the old photo must be cleared as well as the name
        // replaced.
        if (q->Eof()) {
            d.Photo->setPicture(QImage());
            d.Name->setText(QStringLiteral("Не назначено"));
            return;
        }
        d.Name->setText(q->FieldByName(QStringLiteral("fio"))->AsString());
        TField *photo = q->FieldByName(QStringLiteral("photo"));
        QImage image;
        // A photo is shown only for a single holder. The query finds one for the lowest mid even
        // if there are several, and the count keeps it from being shown as the holder's. Otherwise
        // the empty image clears the previous photo.
        if (q->FieldByName(QStringLiteral("cnt"))->AsInteger() == 1 && !photo->IsNull())
            image.loadFromData(photo->AsBytes());
        d.Photo->setPicture(image);
        return;
    }
}

// Lets the user pick an entry of the directory and shows its name. The name is what gets stored,
// since MilitaryType2 is saved as the text of the edit.
void TxpOptionsForm::edtMilType2ButtonClick()
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT id,name AS \"Род вооружённых сил\" from svo_codes where razdel_code='300110' order by name"),
                      QStringLiteral("svo_codes"), QStringLiteral("id"), this, QVariant(), chosen, QString(), QString(), false,
                      false, 0, QString(), QString(), QString(), false, false))
        return;
    // The choice comes back as text. Only a single number goes on into the query below; anything
    // else leaves the field as it was.
    bool ok = false;
    const qint64 id = chosen.toLongLong(&ok);
    if (!ok)
        return;
    edtMilType2->setText(xp::sqlText(xp::format(QStringLiteral("SELECT name FROM svo_codes WHERE id=%s"), {QString::number(id)})));
}

// Colours the English name red as soon as it contains a Cyrillic letter. It is a hint only:
// neither the typing nor the save is stopped.
void TxpOptionsForm::EnglishNamePropertiesChange()
{
    // Ё and ё lie outside the ranges А-Я and а-я in Unicode and are therefore listed separately.
    // The expression is static so that it is built once and not on each keystroke.
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    QPalette palette = EnglishName->palette();
    palette.setColor(QPalette::Text, EnglishName->toPlainText().contains(cyrillic) ? Qt::red : Qt::black);
    EnglishName->setPalette(palette);
}

// Gives the label a click handler. The release on the label is consumed by returning true; all
// other events go on to the base form.
bool TxpOptionsForm::eventFilter(QObject *Watched, QEvent *E)
{
    if (Watched == cxLabel6 && E->type() == QEvent::MouseButtonRelease) {
        Guard(QStringLiteral("cxLabel6Click"), [this] { cxLabel6Click(); });
        return true;
    }
    return TxpForm::eventFilter(Watched, E);
}

void TxpOptionsForm::cxLabel6Click()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Описание полей рассылки"),
                    QStringList{QStringLiteral("{LastName} - Фамилия"), QStringLiteral("{FirstName} - Имя"),
                                QStringLiteral("{Patronimyc} - Отчество"), QStringLiteral("{Event} - Тип занятия"),
                                QStringLiteral("{EventAbbr} - Аббревиатура типа занятия"), QStringLiteral("{Date} - Дата"),
                                QStringLiteral("{Course} - Предмет"), QStringLiteral("{Grades} - Оценки за занятие")}
                        .join(u'\n'),
                    QMessageBox::Ok, this);
    box.exec();
}

void TxpOptionsForm::AdvGlowButton1Click()
{
    dataModule().CheckConnected();
    // The list is deleted when this handler returns, so it has to be run to its end here by the
    // last call.
    std::unique_ptr<TxpLookForm> list(CreateLookForm(QStringLiteral("security_check_register"), QStringLiteral("id"), this, QString()));
    list->setWindowTitle(QStringLiteral("Проверка дополнительных средств защиты"));
    // The query is set before Refresh, so the list is loaded with these two columns.
    list->SetSQL(QStringLiteral("SELECT id,  \"registerKey\" As \"Ключ реестра\" FROM security_check_register ORDER BY id;"));
    list->show();
    list->Refresh();
    xp::runWhileShown(list.get());
}

// Checks the number of iterations after editing. The field is required: an empty text is not an
// integer and is refused, unlike in the two checks below. The number itself may be 0 or more.
bool TxpOptionsForm::FxCountEditEditingDone()
{
    const QString text = FxCountEdit->text().trimmed();
    if (!optionsIsInteger(text)) {
        refuse(tsMain, FxCountEdit, QStringLiteral("Неверное значение"));
        return false;
    }
    if (text.toLongLong() < 0) {
        refuse(tsMain, FxCountEdit, QStringLiteral("Значение должно быть не меньше нуля"));
        return false;
    }
    return true;
}

bool TxpOptionsForm::ScheduleMaxMoveEditEditingDone()
{
    const QString text = ScheduleMaxMoveEdit->text().trimmed();
    // An empty field is valid and means no limit, as its caption says, so it is let through before
    // the integer test, which would refuse it.
    if (text.isEmpty())
        return true;
    if (!optionsIsInteger(text)) {
        refuse(tsMain, ScheduleMaxMoveEdit, QStringLiteral("Неверное значение"));
        return false;
    }
    if (text.toLongLong() < 0) {
        refuse(tsMain, ScheduleMaxMoveEdit, QStringLiteral("Значение должно быть не меньше нуля или не задано"));
        return false;
    }
    return true;
}

// Checks the days for exam preparation after editing: empty or a whole number from 0 to 10.
bool TxpOptionsForm::edtScheduleBeforeExamEditingDone()
{
    const QString text = edtScheduleBeforeExam->text().trimmed();
    if (text.isEmpty())
        return true;
    if (!optionsIsInteger(text)) {
        refuse(tsMain, edtScheduleBeforeExam, QStringLiteral("Неверное значение"));
        return false;
    }
    const qint64 v = text.toLongLong();
    // Both ends are allowed: 10 passes, 11 and -1 are refused.
    if (v < 0 || v > 10) {
        refuse(tsMain, edtScheduleBeforeExam, QStringLiteral("Значение должно быть от 0 до 10 или не задано"));
        return false;
    }
    return true;
}

/*
 * Drives one edit form for two kinds of record, a template or a project; ParamText decides which,
 * and the unused panel stays hidden. Loading or creating a record fills the controls from the
 * table's row and builds a model whose tabs appear as extra pages behind the four fixed ones. User
 * edits reach the row through setField at save time, while the model holds the document's
 * structure and values. Saving writes the model of a stored record, the row, the disciplines and
 * the approvals in one transaction, and puts keys and column positions back if it throws. The rest
 * prints the document and gives the delete and copy rules of the two tables.
 */
#include "KTEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "KTDisciplinesUnit.h"
#include "KTHelperUnit.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
#include "StringList.h"
#include "VarUtils.h"
#include "ZipArchive.h"
#include "DateUtils.h"
#include "cxTreeList.h"
#include "frmKTPageUnit.h"
#include "frmKTTableUnit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QValidator>

#include <cmath>

namespace {

// The four fixed pages before the tab pages.
constexpr int KTEdFixedPages = 4;

QLineEdit *ktEdEdit(QWidget *Parent, const char *Name, bool ReadOnly = false)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setReadOnly(ReadOnly);
    return e;
}

QToolButton *ktEdButton(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Text);
    return b;
}

// The widgets are moved under a new container, so labels created without a parent get an owner
// here. Edits first created on the panel end up one level deeper; SetAccess still reaches them
// because findChildren searches recursively. The closing stretch keeps the widgets packed to the
// left.
QWidget *ktEdRow(QWidget *Parent, std::initializer_list<QWidget *> Widgets)
{
    auto *w = new QWidget(Parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : Widgets) {
        x->setParent(w);
        row->addWidget(x);
    }
    row->addStretch(1);
    return w;
}

// The filter of the hours and study-period edits: only digits and "."; a
// paste with another character is refused. The text the program sets passes
// as it is (a stored 0 shows as 0).
class KTEdNumberFilter : public QValidator
{
public:
    explicit KTEdNumberFilter(QObject *Parent) : QValidator(Parent) {}

    // Empty input skips the loop and is Acceptable, so a field can be cleared. A comma is refused
    // here, although the credit edits, which have no such filter, take one. Intermediate is never
    // returned; this matters because QLineEdit emits editingFinished only for acceptable text, and
    // HoursToCredits hangs on that signal.
    State validate(QString &Input, int &) const override
    {
        for (const QChar c : std::as_const(Input))
            if (!c.isDigit() && c != QLatin1Char('.'))
                return Invalid;
        return Acceptable;
    }
};

// What the user types never starts with 0: a "0" typed first is dropped, a
// leading 0 left by a deletion or a paste goes.
void ktEdDropLeadingZeros(QLineEdit *Edit)
{
    const QString text = Edit->text();
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
        ++zeros;
    if (zeros == 0)
        return;
    // The cursor must be worked out before setText, which moves it to the end. "007" with the
    // cursor at 3 has two zeros, becomes "7" and gets cursor 1; a cursor that stood among the
    // zeros is held at 0. A lone "0" leaves an empty field, and "0.5" becomes ".5".
    const int cursor = int(std::max<qsizetype>(0, Edit->cursorPosition() - zeros));
    Edit->setText(text.mid(zeros));
    Edit->setCursorPosition(cursor);
}

// The busy window of a load or a save: the model names in it each tab and
// block it reads or writes.
std::unique_ptr<TxpFindIndicatorForm> ktEdShowBusy(QWidget *Owner)
{
    // The window lives as long as the returned pointer, so the caller must keep it in a variable
    // for the whole of the work. It then goes away by itself at the end of the scope, also when
    // the work throws.
    auto busy = std::make_unique<TxpFindIndicatorForm>(Owner);
    busy->show();
    return busy;
}

// A template counts as protected when either its row says so or the key itself carries
// KTProtectedBit. The bit is masked off for the query, because the stored id does not contain it.
// The coalesce turns a missing row and a null flag alike into false.
bool ktEdProtected(qint32 TemplateId)
{
    const bool stored = xp::sqlInt(QStringLiteral("select coalesce((select protected from xp_kt_maket where id=%1),false)::int")
                                       .arg(TemplateId & ~KTProtectedBit)) != 0;
    return stored || (TemplateId & KTProtectedBit) != 0;
}

// The stored layout: one archive entry "Q.Q" holding the engine's text; two
// font names are mapped line by line when it is read.
QByteArray ktEdReadLayout(const QByteArray &Archive)
{
    // A template without a stored layout has no archive to open, so the empty result is returned
    // before the zip reader sees it. PrintButtonClick relies on this for templates whose
    // report_template is null.
    if (Archive.isEmpty())
        return {};
    const QByteArray text = xp::ZipReader(Archive, QStringLiteral("templatearh")).read(QStringLiteral("Q.Q"));
    QByteArray out;
    qsizetype start = 0;
    // Each piece keeps its own line break, so apart from the two font names the bytes come out as
    // they went in. For "a\nbc" the first pass takes "a\n" and moves start to 2; the second finds
    // no break, takes "bc" up to the size 4 and ends the loop.
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        QByteArray line = text.mid(start, end - start);
        line.replace("Font.Name=\"PT Astra Serif\"", "Font.Name=\"Times New Roman\"");
        line.replace("Font.Name=\"Liberation Sans\"", "Font.Name=\"Arial\"");
        out += line;
        start = end;
    }
    return out;
}

// The counterpart of ktEdReadLayout: the entry name has to be the same in both, or a layout
// written here would not be found when read. The font names are not mapped back, so a layout that
// was read and written again keeps the replaced ones.
QByteArray ktEdWriteLayout(const QByteArray &Text)
{
    xp::ZipWriter writer;
    writer.add(QStringLiteral("Q.Q"), Text);
    return writer.closeToBytes();
}

// Keeps the key of every object of the tree that is not stored yet, so that
// a save that fails gives them their 0 back and the next save inserts them.
void ktEdUnsavedKeys(KTMaket &M, QList<qint32 *> &Keys)
{
    // Stores the address of the key, not its value, since the value is known to be below 1 and the
    // object must be reachable later to reset it. The objects therefore have to stay in memory
    // until the save has succeeded or its keys were put back.
    const auto add = [&Keys](qint32 &Id) {
        if (Id < 1)
            Keys.append(&Id);
    };
    for (KTTab *t : M.tabs) {
        add(t->id);
        for (KTBlock *b : t->blocks) {
            add(b->id);
            if (auto *table = dynamic_cast<KTTable *>(b)) {
                for (KTColumnHeader *c : table->columns)
                    add(c->id);
                for (KTTableGroupDesc *g : table->groupLevels)
                    add(g->id);
                // Groups nest to any depth, hence the recursion; a std::function is needed so that
                // the lambda can call itself through the captured reference. For each group it
                // records the group's key, then those of its rows and their values, then goes down
                // into the child groups.
                std::function<void(KTTableGroupRow *)> walk = [&](KTTableGroupRow *g) {
                    add(g->id);
                    for (KTRow *r : g->rows) {
                        add(r->id);
                        for (KTRowValue *v : r->values)
                            add(v->id);
                    }
                    for (KTTableGroupRow *c : g->children)
                        walk(c);
                };
                walk(table->rootGroupRow);
            }
        }
    }
}

} // namespace

TKTEditForm::TKTEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The controls must exist before FinishCreate runs, so the base class is built with the
    // deferred tag and completed only after buildUi.
    buildUi();
    FinishCreate();
}

// The model is released first, while the other members and the page widgets its tabs are shown in
// still exist; the base classes delete the child widgets afterwards.
TKTEditForm::~TKTEditForm() { model.reset(); }

// The comparison is exact and case sensitive. Any other value, the empty one included, makes the
// form a project form.
bool TKTEditForm::IsMaket() const { return ParamText == QLatin1String("maket"); }
QString TKTEditForm::GetAccessGroup() const { return QStringLiteral("Режимы"); }
QString TKTEditForm::GetAccessSection() const { return QStringLiteral("Квалификационные требования"); }

void TKTEditForm::buildUi()
{
    setObjectName(QStringLiteral("KTEditForm"));
    resize(900, 700);
    auto *root = new QVBoxLayout(ClientPanel);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1);
    tsMain = new QWidget(PageControl1);
    tsDisciplines = new QWidget(PageControl1);
    tsTabs = new QWidget(PageControl1);
    tsTabEdit = new QWidget(PageControl1);
    // The order of these four calls fixes the page numbers 0 to 3. Other methods address the pages
    // by number: 1 for the disciplines, 2 for the tab list, 3 for the tab editor. A page added
    // among them needs those numbers and KTEdFixedPages changed as well.
    PageControl1->addTab(tsMain, QStringLiteral("Основная"));
    PageControl1->addTab(tsDisciplines, QStringLiteral("Изучаемые дисциплины"));
    PageControl1->addTab(tsTabs, QStringLiteral("Вкладки"));
    PageControl1->addTab(tsTabEdit, QString());

    auto *main = new QVBoxLayout(tsMain);
    MaketPanel = new QWidget(tsMain);
    {
        auto *form = new QFormLayout(MaketPanel);
        edtMaketName = ktEdEdit(MaketPanel, "edtMaketName");
        edtMaketName->setMaxLength(100);
        form->addRow(QStringLiteral("Наименование макета"), edtMaketName);
        cbLevel = new QComboBox(MaketPanel);
        cbLevel->setObjectName(QStringLiteral("cbLevel"));
        form->addRow(QStringLiteral("Уровень образования"), cbLevel);
        ProjectList = new QTableWidget(0, 2, MaketPanel);
        ProjectList->setObjectName(QStringLiteral("ProjectList"));
        ProjectList->setHorizontalHeaderLabels({QStringLiteral("Квалификационное требование"), QStringLiteral("Военная специальность")});
        ProjectList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ProjectList->horizontalHeader()->setStretchLastSection(true);
        form->addRow(ProjectList);
    }
    main->addWidget(MaketPanel);
    ProjectPanel = new QWidget(tsMain);
    {
        auto *form = new QFormLayout(ProjectPanel);
        edtName = ktEdEdit(ProjectPanel, "edtName");
        edtName->setMaxLength(100);
        form->addRow(QStringLiteral("Наименование"), edtName);
        edtDate = ktEdEdit(ProjectPanel, "edtDate", true);
        form->addRow(QStringLiteral("Дата утверждения"), edtDate);
        cbMaket = new QComboBox(ProjectPanel);
        cbMaket->setObjectName(QStringLiteral("cbMaket"));
        form->addRow(QStringLiteral("Макет"), cbMaket);
        cbMilProf = new QComboBox(ProjectPanel);
        cbMilProf->setObjectName(QStringLiteral("cbMilProf"));
        {
            // The list shows the short name, the name and the programme's
            // level; the box itself the short name.
            auto *items = new QStandardItemModel(0, 3, cbMilProf);
            items->setHorizontalHeaderLabels({QStringLiteral("Сокращение"), QStringLiteral("Военная специальность"),
                                              QStringLiteral("Уровень образовательной программы")});
            // LoadSpecialties casts the box's model back to QStandardItemModel without a check, so
            // the model set here has to remain of that type with these three columns in this
            // order.
            cbMilProf->setModel(items);
            auto *view = new QTreeView(cbMilProf);
            view->setRootIsDecorated(false);
            view->setItemsExpandable(false);
            view->setAllColumnsShowFocus(true);
            view->setUniformRowHeights(true);
            view->header()->setStretchLastSection(true);
            cbMilProf->setView(view);
            cbMilProf->setModelColumn(0);
        }
        form->addRow(QStringLiteral("Военная специальность"), cbMilProf);
        edtSpecialization = ktEdEdit(ProjectPanel, "edtSpecialization");
        edtSpecialization->setMaxLength(250);
        form->addRow(QStringLiteral("Военная специализация"), edtSpecialization);
        edtFgosSpec = ktEdEdit(ProjectPanel, "edtFgosSpec", true);
        form->addRow(QStringLiteral("Специализация ФГОС"), edtFgosSpec);
        edtOksoGroup = ktEdEdit(ProjectPanel, "edtOksoGroup", true);
        form->addRow(QStringLiteral("Укрупненная группа специальностей и направлений подготовки"), edtOksoGroup);
        edtTrainDir = ktEdEdit(ProjectPanel, "edtTrainDir", true);
        form->addRow(QStringLiteral("Направление подготовки (специальность)"), edtTrainDir);
        cbStatus = new QComboBox(ProjectPanel);
        cbStatus->setObjectName(QStringLiteral("cbStatus"));
        // The position in the list is the stored value: 0 for the first entry, 1 for the second, 2
        // for the third. Saving writes currentIndex and loading sets it, so reordering the entries
        // or inserting one in between would change the meaning of rows already stored.
        cbStatus->addItems({QStringLiteral("Проект"), QStringLiteral("Утвержден"), QStringLiteral("Архив")});
        form->addRow(QStringLiteral("Статус"), cbStatus);
        edtYears = ktEdEdit(ProjectPanel, "edtYears", true);
        edtMonths = ktEdEdit(ProjectPanel, "edtMonths", true);
        edtWeeks = ktEdEdit(ProjectPanel, "edtWeeks", true);
        form->addRow(QStringLiteral("Срок обучения"),
                     ktEdRow(ProjectPanel, {edtYears, new QLabel(QStringLiteral("лет")), edtMonths, new QLabel(QStringLiteral("месяцев")),
                                            edtWeeks, new QLabel(QStringLiteral("недель"))}));
        // Credits and Hours are references to pointers, so that the lambda sets the form's members
        // for each pair. Only the credits are stored in the row; the hours are a second view of
        // the same volume, recalculated whenever the specialty's data is shown.
        const auto volume = [&](const char *Name, const char *HoursName, const QString &Caption, QLineEdit *&Credits,
                                QLineEdit *&Hours) {
            Credits = ktEdEdit(ProjectPanel, Name);
            Hours = ktEdEdit(ProjectPanel, HoursName);
            form->addRow(Caption, ktEdRow(ProjectPanel, {Credits, new QLabel(QStringLiteral("ЗЕ")), Hours,
                                                         new QLabel(QStringLiteral("часов"))}));
        };
        volume("edtOOP", "roOOPHrs", QStringLiteral("Объем ООП"), edtOOP, roOOPHrs);
        volume("edtFixed", "roFixedHrs", QStringLiteral("В том числе объем обязательной части ООП"), edtFixed, roFixedHrs);
        volume("edtMaxYear", "roMaxYearHrs", QStringLiteral("Трудоемкость одного года обучения не более"), edtMaxYear, roMaxYearHrs);
        volume("edtProf", "roProfHrs", QStringLiteral("Бюджет учебного времени, выделяемого\r\nна военно-профессиональную подготовку"),
               edtProf, roProfHrs);
        edtWinter = ktEdEdit(ProjectPanel, "edtWinter");
        form->addRow(QStringLiteral("Зимний каникулярный отпуск (суток)"), edtWinter);
        edtSummer = ktEdEdit(ProjectPanel, "edtSummer");
        form->addRow(QStringLiteral("Летний каникулярный отпуск (суток)"), edtSummer);
        cbRange = new QCheckBox(QStringLiteral("Диапазон объема"), ProjectPanel);
        cbRange->setObjectName(QStringLiteral("cbRange"));
        form->addRow(cbRange);
        const auto approval = [&](const char *Name, const QString &Caption, QLineEdit *&Person, QToolButton *&Pick,
                                  QToolButton *&Clear, xp::DateEdit *&Date, QToolButton *&DateClear) {
            Person = ktEdEdit(ProjectPanel, Name, true);
            // The chosen person's key travels in this property, 0 meaning nobody, while the text
            // is for display only. Saving reads the key through personKey, so code that changes
            // the person must set both the property and the text.
            Person->setProperty("Tag", 0);
            Pick = ktEdButton(ProjectPanel, "bPick", QStringLiteral("..."));
            Clear = ktEdButton(ProjectPanel, "bClear", QStringLiteral("✕"));
            Date = new xp::DateEdit(ProjectPanel);
            DateClear = ktEdButton(ProjectPanel, "bDateClear", QStringLiteral("✕"));
            form->addRow(Caption, ktEdRow(ProjectPanel, {Person, Pick, Clear, Date, DateClear}));
        };
        approval("edtSogl", QStringLiteral("Согласовал"), edtSogl, bSogl, bSoglClear, edtSoglDate, bSoglDateClear);
        approval("edtUtverd", QStringLiteral("Утвердил"), edtUtverd, bUtverd, bUtverdClear, edtUtverdDate, bUtverdDateClear);
    }
    main->addWidget(ProjectPanel);
    {
        auto *bottom = new QHBoxLayout;
        cbDesign = new QCheckBox(QStringLiteral("Редактирование"), tsMain);
        cbDesign->setObjectName(QStringLiteral("cbDesign"));
        PrintButton = new QPushButton(QStringLiteral("Печать"), tsMain);
        PrintButton->setObjectName(QStringLiteral("PrintButton"));
        // Otherwise Enter pressed in one of the edits of a dialog could act as a click on the
        // print button.
        PrintButton->setAutoDefault(false);
        cbNewMaket = new QCheckBox(QStringLiteral("Создать новый макет"), tsMain);
        cbNewMaket->hide();
        cbYear = new QComboBox(tsMain);
        cbYear->setObjectName(QStringLiteral("cbYear"));
        btnAddCompetences = new QPushButton(QStringLiteral("Добавить компетенции"), tsMain);
        btnAddCompetences->hide();
        bottom->addWidget(cbDesign);
        bottom->addWidget(PrintButton);
        bottom->addWidget(cbNewMaket);
        bottom->addWidget(new QLabel(QStringLiteral("Год набора"), tsMain));
        bottom->addWidget(cbYear);
        bottom->addWidget(btnAddCompetences);
        bottom->addStretch(1);
        main->addLayout(bottom);
    }
    {
        auto *l = new QVBoxLayout(tsTabs);
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Название"), tsTabs));
        edtPageName = ktEdEdit(tsTabs, "edtPageName");
        top->addWidget(edtPageName, 1);
        AddPageBtn = new QPushButton(QStringLiteral("Добавить закладку"), tsTabs);
        RenamePageBtn = new QPushButton(QStringLiteral("Переименовать"), tsTabs);
        DeletePageBtn = new QPushButton(QStringLiteral("Удалить закладку"), tsTabs);
        EditPageBtn = new QPushButton(QStringLiteral("Редактировать"), tsTabs);
        PageUp = ktEdButton(tsTabs, "PageUp", QStringLiteral("▲"));
        PageDown = ktEdButton(tsTabs, "PageDown", QStringLiteral("▼"));
        for (QWidget *b : std::initializer_list<QWidget *>{AddPageBtn, RenamePageBtn, DeletePageBtn, EditPageBtn, PageUp, PageDown})
            top->addWidget(b);
        l->addLayout(top);
        lbPages = new QListWidget(tsTabs);
        lbPages->setObjectName(QStringLiteral("lbPages"));
        l->addWidget(lbPages, 1);
    }
    new QVBoxLayout(tsTabEdit);
    {
        auto *l = new QVBoxLayout(tsDisciplines);
        // The pointer to the range box is passed by value, so the project panel, which creates the
        // box, has to be built before this page.
        Disciplines = new TKTDisciplinesPage(tsDisciplines, cbRange);
        Disciplines->OnChange = [this] { MarkChanged(); };
        l->addWidget(Disciplines);
    }
    // The tab list and the tab editor belong to the design of a template; cbDesignChange and
    // EditPageBtnClick bring them up when needed.
    PageControl1->setTabVisible(2, false);
    PageControl1->setTabVisible(3, false);

    for (QLineEdit *e : {roOOPHrs, roFixedHrs, roMaxYearHrs, roProfHrs, edtYears, edtMonths, edtWeeks}) {
        e->setValidator(new KTEdNumberFilter(e));
        // textEdited is emitted for the user's input and not for setText. So the handler's own
        // setText does not call it again, and values filled in by a load are left as they are.
        connect(e, &QLineEdit::textEdited, this, [e] { ktEdDropLeadingZeros(e); });
    }
    // What the user changes of the row marks the record changed.
    for (QLineEdit *e : {edtMaketName, edtName, edtSpecialization, edtOOP, edtFixed, edtMaxYear, edtProf, roOOPHrs, roFixedHrs,
                         roMaxYearHrs, roProfHrs, edtWinter, edtSummer})
        connect(e, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    // A date comes typed or from the calendar; the load fills them unheard.
    for (xp::DateEdit *e : {edtSoglDate, edtUtverdDate})
        connect(e, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    // activated comes only from a choice made by the user, so setting the index during a load
    // leaves the record unchanged. The template and specialty boxes are left out here because
    // their own handlers mark the change.
    for (QComboBox *c : {cbLevel, cbStatus})
        connect(c, &QComboBox::activated, this, [this] { MarkChanged(); });
    // clicked, unlike toggled, stays silent when LoadData calls setChecked.
    connect(cbRange, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    const std::pair<QLineEdit *, QLineEdit *> volumes[] = {{edtOOP, roOOPHrs}, {edtFixed, roFixedHrs}, {edtMaxYear, roMaxYearHrs},
                                                           {edtProf, roProfHrs}};
    for (const auto &[credits, hours] : volumes) {
        // The mode is tested at the time of the signal, because it changes with the specialty
        // while the connections stay. With mode 1 each keystroke in the credits updates the hours.
        // The pointers are copied into c and h, so that the lambda does not depend on the loop's
        // variables.
        connect(credits, &QLineEdit::textEdited, this, [this, c = credits, h = hours] {
            if (hoursMode == 1)
                CreditsToHours(c, h);
        });
        // The opposite direction waits for the end of the input, Enter or loss of focus, so the
        // credits are not recalculated from half-typed hours. It works from mode 2 upwards, which
        // keeps the two directions from ever being active together.
        connect(hours, &QLineEdit::editingFinished, this, [this, c = credits, h = hours] {
            if (hoursMode >= 2)
                HoursToCredits(h, c);
        });
    }
    connect(cbMaket, &QComboBox::activated, this, [this] { Guard(QStringLiteral("cbMaketChange"), [this] { cbMaketChange(); }); });
    connect(cbMilProf, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbMilProfChange"), [this] { cbMilProfChange(); }); });
    connect(cbDesign, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cbDesignChange"), [this] { cbDesignChange(); }); });
    connect(bSogl, &QToolButton::clicked, this, [this] { PickPerson(edtSogl); });
    connect(bUtverd, &QToolButton::clicked, this, [this] { PickPerson(edtUtverd); });
    // The key has to be reset along with the text, since saving looks at the key alone. The person
    // edits have no change signal connected, so the change is marked by hand.
    connect(bSoglClear, &QToolButton::clicked, this, [this] {
        edtSogl->setProperty("Tag", 0);
        edtSogl->clear();
        MarkChanged();
    });
    connect(bUtverdClear, &QToolButton::clicked, this, [this] {
        edtUtverd->setProperty("Tag", 0);
        edtUtverd->clear();
        MarkChanged();
    });
    connect(bSoglDateClear, &QToolButton::clicked, this, [this] {
        edtSoglDate->setDate(QDate());
        MarkChanged();
    });
    connect(bUtverdDateClear, &QToolButton::clicked, this, [this] {
        edtUtverdDate->setDate(QDate());
        MarkChanged();
    });
    connect(AddPageBtn, &QPushButton::clicked, this, [this] { AddPageBtnClick(); });
    connect(RenamePageBtn, &QPushButton::clicked, this, [this] { RenamePageBtnClick(); });
    connect(DeletePageBtn, &QPushButton::clicked, this, [this] { DeletePageBtnClick(); });
    connect(EditPageBtn, &QPushButton::clicked, this, [this] { EditPageBtnClick(); });
    connect(PageUp, &QToolButton::clicked, this, [this] { MovePage(-1); });
    connect(PageDown, &QToolButton::clicked, this, [this] { MovePage(1); });
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(PageControl1->tabBar(), &QTabBar::tabBarClicked, this, [this](int) {
        // No page change while a tab is being designed.
        if (cbDesign->isChecked())
            QMetaObject::invokeMethod(PageControl1, [this, at = PageControl1->currentIndex()] { PageControl1->setCurrentIndex(at); },
                                      Qt::QueuedConnection);
    });
}

// The one way in which the save puts values into the row. With a closed or read-only table the
// call does nothing, and an invalid or null value empties the field instead of storing 0 or an
// empty text.
void TKTEditForm::setField(const QString &Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    // A row in browse state must be put into edit state before its fields are set. A row already
    // being edited or inserted is left in its state, so a series of calls works on one and the
    // same edit.
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(Name);
    if (!Value.isValid() || Value.isNull())
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// A closed table, an unknown field and a null value all give an empty text. Callers that need a
// number convert it with toInt and so get 0 for all three, which the rest of the form takes as "no
// key".
QString TKTEditForm::fieldText(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

qint32 TKTEditForm::personKey(const QLineEdit *Edit) const { return Edit->property("Tag").toInt(); }

// Opens one side of the four volume pairs for input: 1 the credits, 2 and above the hours,
// anything lower neither. The number is the education level of the specialty's programme, passed
// on by ShowSpecialtyInfo. Disabled edits can still be filled by setText.
void TKTEditForm::SetHoursMode(int Mode)
{
    hoursMode = Mode;
    for (QLineEdit *e : {edtOOP, edtFixed, edtMaxYear, edtProf})
        e->setEnabled(Mode == 1);
    for (QLineEdit *e : {roOOPHrs, roFixedHrs, roMaxYearHrs, roProfHrs})
        e->setEnabled(Mode >= 2);
}

// One credit unit is 36 hours, and the result is rounded to whole hours. A comma is accepted as
// the decimal sign: "6,5" gives 234, and "0,55" gives 19.8 and so 20. Text that is no number, an
// empty one included, gives "0".
void TKTEditForm::CreditsToHours(QLineEdit *Credits, QLineEdit *Hours)
{
    bool ok = false;
    const double x = Credits->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    Hours->setText(ok ? QString::number(qint64(std::llround(x * 36))) : QStringLiteral("0"));
}

// Expects whole hours; anything else gives "0". The credits are rounded to two decimals: 100 hours
// are 2.777 and become 2.78. Converting back gives 100.08 and rounds to 100 again. The rounding
// error of at most 0.005 credits is 0.18 hours, too little to shift a whole hour.
void TKTEditForm::HoursToCredits(QLineEdit *Hours, QLineEdit *Credits)
{
    bool ok = false;
    const int h = Hours->text().trimmed().toInt(&ok);
    Credits->setText(ok ? QString::number(std::round(h / 36.0 * 100) / 100) : QStringLiteral("0"));
}

void TKTEditForm::LoadSpecialties()
{
    // Has to be read before the box is cleared, as the selection is lost with the rows. Without a
    // selection, as on the first load, the key stored in the row is used, and 0 if there is none.
    const qint32 current = cbMilProf->currentIndex() >= 0 ? qint32(GetSelectedKey(cbMilProf, 0)) : fieldText(QStringLiteral("mpid")).toInt();
    cbMilProf->clear();
    // With a template chosen, only specialties whose programme has the template's education level
    // are listed, and the inner joins leave out those without a direction or a programme. Without
    // one, the left joins list all specialties. The model's id must therefore be set before this
    // method is called, and its protection bit is masked off for the query.
    const QString sql =
        model && model->id != 0
            ? QStringLiteral("select mp.mpid,mp.shortname, mp.name as MilProfName, ps.name as PrepStructureName from militaryprofession mp  "
                             "join edu_direction ed on ed.edu_direct_id=mp.edu_direct_id   join preparation_structure ps on "
                             "ps.ps_id=ed.program_level    join education_levels l on l.ideducationlevel=ps.education_level where "
                             "l.ideducationlevel= (select min(educationlevel) from xp_kt_maket where id=%1)  order by 2 ")
                  .arg(model->id & ~KTProtectedBit)
            : QStringLiteral("select mp.mpid, mp.shortname, mp.name as MilProfName, ps.name as PrepStructureName from militaryprofession mp "
                             "left join edu_direction ed on ed.edu_direct_id=mp.edu_direct_id left join preparation_structure ps on "
                             "ps.ps_id=ed.program_level order by 2");
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    auto *items = static_cast<QStandardItemModel *>(cbMilProf->model());
    for (q->First(); !q->Eof(); q->Next()) {
        auto *code = new QStandardItem(q->FieldByName(u"shortname")->AsString());
        // The key is attached to the first column, which is the box's model column, because a
        // combo box looks up an entry's data there. The other two columns serve the drop-down list
        // only.
        code->setData(qint64(q->FieldByName(u"mpid")->AsInteger()), Qt::UserRole);
        items->appendRow({code, new QStandardItem(q->FieldByName(u"MilProfName")->AsString()),
                          new QStandardItem(q->FieldByName(u"PrepStructureName")->AsString())});
    }
    SelectComboByKey(cbMilProf, current);
}

// Loads the tabs of the template named by the model's id and rebuilds both the tab list and the
// pages from them. LoadData and cbMaketChange must have set the id, the specialty and the
// protection flag before they call it.
void TKTEditForm::ShowModel()
{
    if (!model)
        return;
    const std::unique_ptr<TxpFindIndicatorForm> progress = ktEdShowBusy(this);
    // The model gets the page control before it loads. The links are registered and the dependents
    // resolved on the objects that Load has built, so these calls keep their order; the layout is
    // requested last, when the pages exist.
    model->pageControl = PageControl1;
    model->Load(progress.get());
    model->RegisterLinks();
    model->ResolveDependents();
    lbPages->clear();
    for (KTTab *t : std::as_const(model->tabs)) {
        if (t->deleted)
            continue;
        auto *item = new QListWidgetItem(t->name, lbPages);
        // The item carries a bare pointer to the tab, which it does not own. Whoever frees the
        // model's tabs must also clear or refill this list before one of its buttons can be used;
        // here that is done by the clear above.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(t)));
        t->ShowPage(PageControl1);
    }
    model->RequestLayout();
}

void TKTEditForm::NewData()
{
    TxpEditForm::NewData();
    // The model starts with key 0, which LoadSpecialties takes as "no template chosen", so it has
    // to be in place before that call. SaveData does not write the model of a new record; only the
    // row and its lists are stored then.
    model.reset(IsMaket() ? new KTMaket(0) : new KTProekt(0));
    model->OnChange = [this](KTMaket *) { MarkChanged(); };
    cbDesign->hide();
    MaketPanel->setVisible(IsMaket());
    ProjectPanel->setVisible(!IsMaket());
    PageControl1->setTabVisible(1, !IsMaket());
    if (!IsMaket()) {
        cbStatus->setCurrentIndex(0);
        xpDataModule()->FillComboFromSQL(cbMaket, QStringLiteral("select id, name from xp_kt_maket where name<>'' order by name"), false, false);
        cbMaket->setCurrentIndex(-1);
        LoadSpecialties();
        // Filling an empty combo box selects its first row. The selection is taken back because
        // SaveButtonClick recognises a specialty not yet chosen by the index -1.
        cbMilProf->setCurrentIndex(-1);
        Disciplines->Prepare(0);
        Disciplines->FillTree();
    } else {
        xpDataModule()->FillComboFromSQL(
            cbLevel, QStringLiteral("select ideducationlevel , title::varchar(254) from education_levels order by 2"), false, false);
    }
    // Without a specialty it is not known whether volumes are entered in credits or hours, so both
    // sides stay closed until one is chosen.
    SetHoursMode(0);
}

// Fills the panel that matches the kind of record, builds its model and then shows the tabs. The
// base method goes first, since all values below are read from the table's current row.
void TKTEditForm::LoadData()
{
    TxpEditForm::LoadData();
    MaketPanel->setVisible(IsMaket());
    ProjectPanel->setVisible(!IsMaket());
    PageControl1->setTabVisible(1, !IsMaket());
    const qint32 key = qint32(xp::varToInt64(ID));
    if (!IsMaket()) {
        xpDataModule()->FillComboFromSQL(cbMaket, QStringLiteral("select id, name from xp_kt_maket where name<>'' order by name"), false, false);
        const qint32 maket = fieldText(QStringLiteral("kt_maket")).toInt();
        SelectComboByKey(cbMaket, maket);
        cbDesign->hide();
        // The model of a project is built on the key of its template, not of the project: the tabs
        // belong to the template, and the specialty selects the project's values in them. It must
        // exist before LoadSpecialties, which narrows its list by the model's id.
        model = std::make_unique<KTProekt>(maket);
        model->mpid = fieldText(QStringLiteral("mpid")).toInt();
        model->Protected = ktEdProtected(maket);
        LoadSpecialties();
        SelectComboByKey(cbMilProf, model->mpid);
        edtName->setText(fieldText(QStringLiteral("name")));
        edtDate->setText(fieldText(QStringLiteral("date")));
        edtSpecialization->setText(fieldText(QStringLiteral("specialization")));
        // An empty field counts as 0, and a number outside the three entries is pulled to the
        // nearest one: 7 selects the last.
        cbStatus->setCurrentIndex(std::clamp(fieldText(QStringLiteral("status")).toInt(), 0, 2));
        edtOOP->setText(fieldText(QStringLiteral("oop_volume")));
        edtFixed->setText(fieldText(QStringLiteral("fixed_part")));
        edtMaxYear->setText(fieldText(QStringLiteral("max_year_labour")));
        edtProf->setText(fieldText(QStringLiteral("prof_labour")));
        edtWinter->setText(fieldText(QStringLiteral("winter_vacation")));
        edtSummer->setText(fieldText(QStringLiteral("summer_vacation")));
        // The flag is read as text, which may come in either spelling. Any other text, the empty
        // one of a null field included, leaves the box unchecked.
        cbRange->setChecked(fieldText(QStringLiteral("range_volume")) == QLatin1String("True") ||
                            fieldText(QStringLiteral("range_volume")) == QLatin1String("true"));
        // The stored study period is only a first value. The ShowSpecialtyInfo call at the end
        // replaces it with that of the specialty's direction, unless the table is read-only or the
        // specialty has no direction.
        edtYears->setText(fieldText(QStringLiteral("p_mastering_y")));
        edtMonths->setText(fieldText(QStringLiteral("p_mastering_m")));
        edtWeeks->setText(fieldText(QStringLiteral("p_mastering_w")));
        // The approvals.
        const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
            QStringLiteral("select p.sogl_mid, p.utverd_mid, p.sogl_date, p.utverd_date, xp_f_get_mid_fio(s.mid, 0) as sogl_title, "
                           "xp_f_get_mid_fio(u.mid, 0) as utverd_title from xp_kt_proekt p left join people s on s.mid=p.sogl_mid "
                           "left join people u on u.mid=p.utverd_mid where p.id=%1")
                .arg(key));
        q->First();
        if (!q->Eof()) {
            // The date edits report textChanged for the program's changes too, and that signal
            // marks the record changed. Without the blockers, merely opening a record would count
            // as an edit. They end with this block, so the user's later input is heard.
            const QSignalBlocker soglDate(edtSoglDate), utverdDate(edtUtverdDate);
            edtSogl->setProperty("Tag", q->FieldByName(u"sogl_mid")->AsInteger());
            edtSogl->setText(q->FieldByName(u"sogl_title")->AsString());
            edtUtverd->setProperty("Tag", q->FieldByName(u"utverd_mid")->AsInteger());
            edtUtverd->setText(q->FieldByName(u"utverd_title")->AsString());
            edtSoglDate->setDate(q->FieldByName(u"sogl_date")->IsNull() ? QDate() : q->FieldByName(u"sogl_date")->AsDateTime().date());
            edtUtverdDate->setDate(q->FieldByName(u"utverd_date")->IsNull() ? QDate()
                                                                            : q->FieldByName(u"utverd_date")->AsDateTime().date());
        }
        Disciplines->Prepare(key);
        Disciplines->FillTree();
    } else {
        cbDesign->show();
        xpDataModule()->FillComboFromSQL(
            cbLevel, QStringLiteral("select ideducationlevel , title::varchar(254) from education_levels order by 2"), false, false);
        SelectComboByKey(cbLevel, fieldText(QStringLiteral("educationlevel")).toInt());
        edtMaketName->setText(fieldText(QStringLiteral("name")));
        model = std::make_unique<KTMaket>(key);
        model->Protected = ktEdProtected(key);
        ProjectList->setRowCount(0);
        const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
            QStringLiteral("select p.name,mp.name as milprof from xp_kt_proekt p  left join militaryprofession mp on mp.mpid=p.mpid "
                           "where p.kt_maket=%1 order by 1,2 ")
                .arg(key));
        for (q->First(); !q->Eof(); q->Next()) {
            const int r = ProjectList->rowCount();
            ProjectList->insertRow(r);
            ProjectList->setItem(r, 0, new QTableWidgetItem(q->FieldByName(u"name")->AsString()));
            ProjectList->setItem(r, 1, new QTableWidgetItem(q->FieldByName(u"milprof")->AsString()));
        }
    }
    model->name = fieldText(QStringLiteral("name"));
    model->OnChange = [this](KTMaket *) { MarkChanged(); };
    ShowModel();
    // Passing false keeps the volumes, vacations and specialization stored in the row, while the
    // read-only fields that come from the specialty are filled. For a template the call just
    // closes the volume edits.
    ShowSpecialtyInfo(model->mpid, false);
}

// Fetches what belongs to a specialty from its direction: study period, group, training direction
// and the way volumes are entered. CopyDefaults decides whether the editable volumes, vacations
// and specialization are overwritten with the direction's values as well.
void TKTEditForm::ShowSpecialtyInfo(qint32 Mpid, bool CopyDefaults)
{
    // Set first, so that the early return and a specialty without a direction both leave the
    // volume edits closed instead of keeping the mode of the specialty shown before.
    SetHoursMode(0);
    if (IsMaket() || Table->ReadOnly)
        return;
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("select ed.labour_intensity, ed.year_load, ed.base_part, ed.military_load, ed.p_mastering_y, ed.p_mastering_m, "
                       "ed.p_mastering_w, ed.vacation_time, ed.vacation_time_w, ed.specialization, mp.ed_specialization as fgos_spec, "
                       "concat_ws(' ',og.code,og.title) as okso_group, concat_ws(' ',td.training_index,td.training_direct) as train_dir, "
                       "ps.education_level from edu_direction ed join militaryprofession mp on mp.edu_direct_id=ed.edu_direct_id "
                       "left join training_directions td on td.training_direct_id=ed.training_direct_id left join c_okso o on o.id=td.okso "
                       "left join c_okso og on og.id=o.id_group left join preparation_structure ps on ps.ps_id=ed.program_level "
                       "where mp.mpid=%1")
            .arg(Mpid));
    q->First();
    if (!q->Eof()) {
        const auto text = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name))->AsString(); };
        SetHoursMode(q->FieldByName(u"education_level")->AsInteger());
        edtYears->setText(text("p_mastering_y"));
        edtMonths->setText(text("p_mastering_m"));
        edtWeeks->setText(text("p_mastering_w"));
        edtFgosSpec->setText(text("fgos_spec"));
        edtOksoGroup->setText(text("okso_group"));
        edtTrainDir->setText(text("train_dir"));
        if (CopyDefaults) {
            edtOOP->setText(text("labour_intensity"));
            edtSpecialization->setText(text("specialization"));
            edtMaxYear->setText(text("year_load"));
            edtFixed->setText(text("base_part"));
            edtProf->setText(text("military_load"));
            edtSummer->setText(text("vacation_time"));
            edtWinter->setText(text("vacation_time_w"));
        }
    }
    // Done also when no row was found, so the hours always match the credits now in the edits. An
    // empty credit field shows 0 hours.
    CreditsToHours(edtOOP, roOOPHrs);
    CreditsToHours(edtFixed, roFixedHrs);
    CreditsToHours(edtMaxYear, roMaxYearHrs);
    CreditsToHours(edtProf, roProfHrs);
}

void TKTEditForm::cbMaketChange()
{
    if (!model)
        return;
    // The old template's tabs are freed before the id moves to the new one. The tab list still
    // points to them until ShowModel clears it, so nothing in between may use its items.
    model->FreeTabs(true);
    const qint32 key = cbMaket->currentIndex() >= 0 ? qint32(GetSelectedKey(cbMaket, 0)) : 0;
    model->id = key;
    model->Protected = ktEdProtected(key);
    model->mpid = 0;
    // Comes after the new id is set, because the list of specialties depends on the template's
    // education level.
    LoadSpecialties();
    ShowModel();
    MarkChanged();
}

// Choosing the specialty already in the model changes nothing, so values the user has typed are
// not replaced by defaults. For a different one the defaults are copied, but not before the form
// has been shown once, which m_shown records.
void TKTEditForm::cbMilProfChange()
{
    if (!model)
        return;
    const qint32 key = cbMilProf->currentIndex() >= 0 ? qint32(GetSelectedKey(cbMilProf, 0)) : 0;
    if (key == model->mpid)
        return;
    model->mpid = key;
    ShowSpecialtyInfo(key, m_shown);
    MarkChanged();
}

void TKTEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // A protected template is read-only whatever the user's rights. Both flags are needed: the
    // form's governs the controls below, the table's makes setField and the layout write in
    // PrintButtonClick do nothing. A project on a protected template stays editable.
    if (IsMaket() && !ReadOnly && model && model->Protected) {
        ReadOnly = true;
        Table->ReadOnly = true;
    }
    cbDesign->setEnabled(!ReadOnly);
    if (ReadOnly) {
        // Nothing of the row can be changed: the edits read-only, the lists
        // and the approval buttons disabled.
        for (QWidget *panel : {MaketPanel, ProjectPanel}) {
            for (QLineEdit *e : panel->findChildren<QLineEdit *>())
                e->setReadOnly(true);
            for (QComboBox *c : panel->findChildren<QComboBox *>())
                c->setEnabled(false);
            for (QToolButton *b : panel->findChildren<QToolButton *>())
                b->setEnabled(false);
            for (QCheckBox *c : panel->findChildren<QCheckBox *>())
                c->setEnabled(false);
        }
        for (QPushButton *b : Disciplines->findChildren<QPushButton *>())
            b->setEnabled(false);
        Disciplines->ReadOnly = true;
        // The tables' cells open no editor.
        for (QWidget *w : PageControl1->findChildren<QWidget *>())
            if (auto *t = dynamic_cast<TKTTableFrame *>(w)) {
                // The options are taken as a copy, so the changed set has to be given back to the
                // grid. The loop reaches the table frames that exist at the time of the call.
                TcxTreeDataOptions options = t->ValueGrid->OptionsData();
                options.exclude(TcxTreeDataOption::tlEditing);
                t->ValueGrid->setOptionsData(options);
            }
    }
}

// The intake year is only passed to the printed report and is not part of the row, so choosing one
// does not mark the record changed.
void TKTEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The study years, newest first, for a new record as for a stored one.
    xpDataModule()->FillComboFromSQL(
        cbYear, QStringLiteral("select s.syid, extract(year from y.begdate)::integer::text from studyyears s join school_year y on "
                               "s.school_year = y.xp_key order by y.begdate desc"),
        false, false);
    // The query sorts by start date in descending order, so entry 0 is the newest year. With no
    // study years the box stays empty.
    if (cbYear->count() > 0)
        cbYear->setCurrentIndex(0);
    // From now on a change of specialty copies its defaults.
    m_shown = true;
}

// Switches a template between its normal view, with one page per tab, and the design view, with
// the tab list and the editor. Each switch drops the tab pages and flags the tabs for a new
// layout, so that structural changes show up when the pages are built again.
void TKTEditForm::cbDesignChange()
{
    if (!model || !IsMaket())
        return;
    if (cbDesign->isChecked()) {
        // Runs from the last page down to the first one behind the fixed pages, so that removing a
        // page does not move those still to be visited. Upwards, with pages 4, 5 and 6, removing 4
        // would turn 5 into 4 and the loop would skip it.
        for (int i = PageControl1->count() - 1; i >= KTEdFixedPages; --i)
            if (auto *tab = static_cast<KTTab *>(PageControl1->widget(i)->property("ktTab").value<void *>())) {
                tab->SetNeedsLayout(true);
                tab->FreePage(true);
            }
        // The list page is made visible before it becomes current, and the editor page is hidden
        // after that, when it can no longer be the current one.
        PageControl1->setTabVisible(2, true);
        PageControl1->setCurrentIndex(2);
        PageControl1->setTabVisible(3, false);
    } else {
        for (KTTab *tab : std::as_const(model->tabs)) {
            tab->FreePage(true);
            tab->SetNeedsLayout(true);
            tab->ShowPage(PageControl1);
        }
        PageControl1->setTabVisible(2, false);
        PageControl1->setTabVisible(3, false);
        PageControl1->setCurrentIndex(0);
    }
}

void TKTEditForm::PageControl1Change()
{
    QWidget *page = PageControl1->currentWidget();
    // The fixed pages carry no "ktTab" property, so for them the pointer is null and nothing
    // happens. A tab's layout is applied when its page comes to the front.
    if (auto *tab = page ? static_cast<KTTab *>(page->property("ktTab").value<void *>()) : nullptr)
        tab->ApplyLayout(this);
}

void TKTEditForm::AddPageBtnClick()
{
    const QString name = edtPageName->text().trimmed();
    if (name.isEmpty() || !model)
        return;
    MarkChanged();
    // Key 0 marks the tab as not stored, and its position is one past the model's present count.
    // The form keeps no owner of it, only the pointer in the list item. A page for it appears when
    // design mode is left and cbDesignChange shows the tabs again.
    auto *tab = new KTTab(model.get(), 0, model->TabCount() + 1);
    tab->name = name;
    auto *item = new QListWidgetItem(name, lbPages);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(tab)));
    model->Changed();
}

void TKTEditForm::RenamePageBtnClick()
{
    QListWidgetItem *item = lbPages->currentItem();
    if (!item)
        return;
    MarkChanged();
    auto *tab = static_cast<KTTab *>(item->data(Qt::UserRole).value<void *>());
    tab->name = edtPageName->text();
    item->setText(tab->name);
}

// Step must be 1 or -1: SwapTabs exchanges two tabs, while taking an item out and inserting it
// shifts the ones in between, and both give the same order only for neighbours. A move past either
// end, such as row 0 with -1, is ignored.
void TKTEditForm::MovePage(int Step)
{
    const int at = lbPages->currentRow();
    const int other = at + Step;
    if (at < 0 || other < 0 || other >= lbPages->count())
        return;
    auto *a = static_cast<KTTab *>(lbPages->item(at)->data(Qt::UserRole).value<void *>());
    auto *b = static_cast<KTTab *>(lbPages->item(other)->data(Qt::UserRole).value<void *>());
    model->SwapTabs(a, b);
    // Keeps the list in the model's order. With A, B, C and a move of A down, taking it leaves B,
    // C, and inserting at 1 gives B, A, C. The target index fits for both directions without a
    // correction.
    QListWidgetItem *item = lbPages->takeItem(at);
    lbPages->insertItem(other, item);
    lbPages->setCurrentRow(other);
    MarkChanged();
}

void TKTEditForm::DeletePageBtnClick()
{
    QListWidgetItem *item = lbPages->currentItem();
    if (!item || !model)
        return;
    auto *tab = static_cast<KTTab *>(item->data(Qt::UserRole).value<void *>());
    QStringList codes;
    // Collects the keys of the specialties for which a block of the tab holds values. One key can
    // come from several blocks; that does no harm inside the "in" list. Without any values the tab
    // goes without a question.
    for (KTBlock *b : std::as_const(tab->blocks)) {
        QString c;
        if (b->ValuedMpids(c) && !c.isEmpty())
            codes << c;
    }
    if (!codes.isEmpty()) {
        const QString names = xp::sqlText(
            xp::format(QStringLiteral("select string_agg(p.name,', ') from militaryprofession mp  join xp_kt_proekt p on p.mpid=mp.mpid and "
                                      "p.kt_maket=%d  where mp.mpid in (%s)"),
                       {model->id & ~KTProtectedBit, codes.join(u',')}));
        // Asked also when no project uses them: the template's own values go too.
        if (!ConfirmYesNo(QStringLiteral("Вкладка используется в следующих КТ:\r\n") + names + QStringLiteral("\r\n") +
                          QStringLiteral("Удалить вкладку ") + tab->name + QStringLiteral("?")))
            return;
    }
    // From here on the user has agreed; a refusal above leaves the tab, the list and the change
    // mark untouched.
    MarkChanged();
    tab->Delete();
    // takeItem hands the item over to the caller, so it has to be deleted here. The tab object is
    // not: it is marked by its own Delete, and ShowModel passes over tabs with the deleted flag.
    delete lbPages->takeItem(lbPages->row(item));
    model->Changed();
}

void TKTEditForm::EditPageBtnClick()
{
    QListWidgetItem *item = lbPages->currentItem();
    if (!item)
        return;
    auto *tab = static_cast<KTTab *>(item->data(Qt::UserRole).value<void *>());
    PageControl1->setTabText(3, tab->name);
    tab->ShowEditor(tsTabEdit);
    // Only after ShowEditor does the tab's frame exist. Its OnHideView leads back from the editor:
    // the editor's frame is freed, its page hidden, and the list page made visible and current
    // again.
    if (auto *editor = dynamic_cast<TKTPageEditFrame *>(tab->pageFrame.data()))
        editor->OnHideView = [this, tab] {
            tab->FreePage(false);
            PageControl1->setTabVisible(3, false);
            PageControl1->setTabVisible(2, true);
            PageControl1->setCurrentIndex(2);
        };
    PageControl1->setTabVisible(3, true);
    PageControl1->setCurrentIndex(3);
    // Opening the editor already counts as a change, whether or not anything is altered in it.
    MarkChanged();
}

void TKTEditForm::PickPerson(QLineEdit *Edit)
{
    QString result;
    if (!SelectValues(QStringLiteral("select p.mid, coalesce(xp_f_get_mid_fio(p.mid, 0),'') as \"Фамилия Имя Отчество\", mr.title as "
                                     "\"Звание\" from people p join xp_personal_file f on f.mid=p.mid and f.workstatus='Работает' "
                                     "left join military_rank mr on mr.id_mil_rank=f.\"MilitaryRank\""),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), result, QString(), QString(), false,
                      false, 0, QString(), QString(), QString(), false, false))
        return;
    // The selection returns the key as text. The key and the name are set together, the name being
    // fetched separately because the dialog gives back the key alone. A cancelled dialog returns
    // before this and leaves the former person in place.
    const int mid = result.toInt();
    Edit->setProperty("Tag", mid);
    Edit->setText(xp::sqlText(QStringLiteral("SELECT xp_f_get_mid_fio(p.mid, 0) FROM people p WHERE p.mid = %1").arg(mid)));
    MarkChanged();
}

// A project cannot be saved without a specialty, as its key picks the project's values in the
// template's tabs. The check comes before the base method, so nothing of the save has begun when
// it fails.
void TKTEditForm::SaveButtonClick()
{
    if (!IsMaket() && cbMilProf->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Поле \"Военная специальность\" должно быть заполнено"));
        return;
    }
    TxpEditForm::SaveButtonClick();
}

bool TKTEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (!IsMaket() && edtName->text().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Не заполнено поле \"Наименование\"."));
        // The page is changed before the focus is set, because an edit on a page that is not shown
        // cannot take the focus.
        PageControl1->setCurrentIndex(0);
        edtName->setFocus();
        return false;
    }
    return true;
}

void TKTEditForm::SaveData()
{
    // The document's structure and values, the record, its disciplines and
    // approvals in one transaction: a failure leaves neither half-deleted nor
    // half-inserted tabs and blocks nor a record without its lists; the
    // objects it had inserted get their 0 back for the next save, the record
    // the user's values.
    const bool withModel = !IsNewRecord() && model;
    QList<qint32 *> fresh;
    // The positions the stored values of each column carry now.
    QList<std::pair<int *, int>> positions;
    // Both lists are filled before the transaction starts, since Save changes the very keys and
    // positions they remember. A column's position is kept as an address with its old value, as
    // unlike a new key it cannot be reset to a fixed number.
    if (withModel) {
        ktEdUnsavedKeys(*model, fresh);
        for (KTTab *t : std::as_const(model->tabs))
            for (KTBlock *b : std::as_const(t->blocks))
                if (auto *table = dynamic_cast<KTTable *>(b))
                    for (KTColumnHeader *c : std::as_const(table->columns))
                        positions.append({&c->storedOrder, c->storedOrder});
    }
    try {
        xp::record_form::SaveInOneTransaction(*this, [&] {
            if (withModel) {
                const std::unique_ptr<TxpFindIndicatorForm> progress = ktEdShowBusy(this);
                model->Save(nullptr, progress.get());
            }
            SaveRecordAndLists();
        });
    } catch (...) {
        // A rollback undoes the database but not the objects in memory. An object left with the
        // key it got in the failed save would later be taken as stored. The exception goes on to
        // the caller after the values are back.
        for (qint32 *id : std::as_const(fresh))
            *id = 0;
        for (const auto &[at, position] : std::as_const(positions))
            *at = position;
        throw;
    }
    // Waits until the transaction has ended without an exception; marked inside it, the model
    // would count as stored even after a rollback.
    if (withModel)
        model->MarkStored();
    if (!IsMaket()) {
        // The work tables now mirror what is stored: a further save of an
        // open form must not insert the added rows again.
        Disciplines->Prepare(qint32(xp::varToInt64(ID)));
        Disciplines->FillTree();
    }
}

// Runs inside the transaction opened by SaveData: first the controls go into the row's fields,
// then the base method stores the row, then the lists that refer to its key are written.
void TKTEditForm::SaveRecordAndLists()
{
    if (IsMaket()) {
        setField(QStringLiteral("name"), edtMaketName->text());
        setField(QStringLiteral("educationlevel"), cbLevel->currentIndex() >= 0 ? QVariant(GetSelectedKey(cbLevel, 0)) : QVariant());
    } else {
        // The two helpers treat blanks differently: the study period and vacations store 0, the
        // volumes store null. "6,5" is a valid volume of 6.5, whereas integer takes whole numbers
        // only.
        const auto integer = [](const QLineEdit *E) {
            bool ok = false;
            const int v = E->text().trimmed().toInt(&ok);
            return ok ? v : 0;
        };
        const auto number = [](const QLineEdit *E) -> QVariant {
            bool ok = false;
            const double v = E->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            return ok ? QVariant(v) : QVariant();
        };
        setField(QStringLiteral("name"), edtName->text());
        setField(QStringLiteral("kt_maket"), cbMaket->currentIndex() >= 0 ? QVariant(GetSelectedKey(cbMaket, 0)) : QVariant());
        setField(QStringLiteral("mpid"), cbMilProf->currentIndex() >= 0 ? QVariant(GetSelectedKey(cbMilProf, 0)) : QVariant());
        setField(QStringLiteral("specialization"), edtSpecialization->text());
        setField(QStringLiteral("status"), cbStatus->currentIndex());
        setField(QStringLiteral("p_mastering_y"), integer(edtYears));
        setField(QStringLiteral("p_mastering_m"), integer(edtMonths));
        setField(QStringLiteral("p_mastering_w"), integer(edtWeeks));
        setField(QStringLiteral("oop_volume"), number(edtOOP));
        setField(QStringLiteral("fixed_part"), number(edtFixed));
        setField(QStringLiteral("max_year_labour"), number(edtMaxYear));
        setField(QStringLiteral("prof_labour"), number(edtProf));
        setField(QStringLiteral("winter_vacation"), integer(edtWinter));
        setField(QStringLiteral("summer_vacation"), integer(edtSummer));
        setField(QStringLiteral("range_volume"), cbRange->isChecked());
    }
    Accepted = true;
    TxpEditForm::SaveData();
    if (!IsMaket()) {
        // Read after the row has been saved, because the statements below need the key under which
        // it is stored.
        const qint64 id = xp::varToInt64(ID);
        // An empty or invalid date is written as null, so clearing a date in the form also clears
        // it in the database. A valid one is taken at midnight.
        const auto date = [id](const xp::DateEdit *E, const char *Column) {
            return E->Date().isValid()
                       ? QStringLiteral("UPDATE xp_kt_proekt SET %1 = %2 WHERE id = %3;")
                             .arg(QString::fromLatin1(Column), SqlDateLiteral(xp::dateTimeToDays(QDateTime(E->Date(), QTime(0, 0)))))
                             .arg(id)
                       : QStringLiteral("UPDATE xp_kt_proekt SET %1 = NULL WHERE id = %2;").arg(QString::fromLatin1(Column)).arg(id);
        };
        // The disciplines and the approvals as one transaction text.
        QStringList batch = Disciplines->WriteStatements(qint32(id));
        // The approvals are not among the fields set above; they go straight to the project's row,
        // which must already be stored. A cleared person is written as 0.
        batch << QStringList{QStringLiteral("UPDATE xp_kt_proekt SET sogl_mid = %1 WHERE id = %2;").arg(personKey(edtSogl)).arg(id),
                                QStringLiteral("UPDATE xp_kt_proekt SET utverd_mid = %1 WHERE id = %2;").arg(personKey(edtUtverd)).arg(id),
                                date(edtSoglDate, "sogl_date"), date(edtUtverdDate, "utverd_date")};
        TxpTransaction::RunBatch(*xpDataModule(), batch);
    }
}

// Has the database prepare the title page and the first table for the record's key, then lets the
// model print. With the design box checked no stored layout is loaded, and the layout that Print
// hands back is kept as the template's.
void TKTEditForm::PrintButtonClick()
{
    if (!model)
        return;
    const qint64 key = xp::varToInt64(ID);
    xpDataModule()->ExecuteSQL(QStringLiteral("SELECT fill_report_kt_title_page(%1); ").arg(key));
    xpDataModule()->ExecuteSQL(QStringLiteral("SELECT fill_report_kt_table1_page(%1); ").arg(key));
    QByteArray layout;
    const bool design = cbDesign->isChecked();
    // For a project the model's id is the template's key, for a template it is the record's own.
    // The protection bit is masked off because the value goes into queries.
    const qint32 maket = (IsMaket() ? qint32(key) : model->id) & ~KTProtectedBit;
    if (!design) {
        // A template's own layout; a project's is its template's, never one of its own.
        QByteArray archive;
        if (IsMaket()) {
            if (TField *f = Table->Active() ? Table->FindField(QStringLiteral("report_template")) : nullptr; f && !f->IsNull())
                archive = f->AsBytes();
        } else {
            // The binary column is fetched as text, so the query encodes it in base64 and it is
            // decoded here. A template without a layout gives an empty text and in the end an
            // empty layout.
            archive = QByteArray::fromBase64(
                xp::sqlText(QStringLiteral("SELECT encode(report_template, 'base64') FROM xp_kt_maket  WHERE report_template IS NOT NULL "
                                           "AND id= %1")
                                .arg(maket))
                    .toLatin1());
        }
        layout = ktEdReadLayout(archive);
    }
    TxpFindIndicatorForm *progress = nullptr;
    std::unique_ptr<TxpFindIndicatorForm> own;
    // A print started while the form is not shown gets no progress window, and the model receives
    // a null pointer instead.
    if (isVisible()) {
        own = std::make_unique<TxpFindIndicatorForm>(this);
        progress = own.get();
    }
    if (progress && progress->Progress)
        progress->Progress->setMaximum(model->TabCount() * 2 + 3);
    // Cleared beforehand, so that after a print that throws lastLayout is empty and does not still
    // hold the layout of an earlier one.
    lastLayout.clear();
    model->intakeYear = cbYear->currentText();
    // The report's datasets go whatever the print does, also when it throws.
    const auto freeDatasets = qScopeGuard([this] { model->FreeReportDatasets(); });
    model->Print(design, layout, progress);
    lastLayout = layout;
    if (design) {
        const QByteArray archive = ktEdWriteLayout(layout);
        if (IsMaket()) {
            // Written with the template at its next save.
            if (Table->Active() && !Table->ReadOnly) {
                if (Table->State() == dsBrowse)
                    Table->Edit();
                Table->FieldByName(QStringLiteral("report_template"))->SetAsBytes(archive);
                MarkChanged();
            }
        } else {
            // Takes effect at once, without a save of the project. The layout belongs to the
            // template, so other projects on the same template print with it too. The long literal
            // is inserted last, so its text is not searched for further placeholders.
            xpDataModule()->ExecuteSQL(QStringLiteral("UPDATE xp_kt_maket SET report_template = %2 WHERE id=%1; ")
                                           .arg(maket)
                                           .arg(StreamToSqlBytea(archive)));
        }
    }
}

// --- table rules ------------------------------------------------------------

QString TxpTableEvents_xp_kt_maket::GetKeyField() const { return QStringLiteral("id"); }

// Refuses while projects are based on the template, naming them, or while it is protected; the
// base rule is asked last. With no projects string_agg gives null, which arrives as an empty text.
bool TxpTableEvents_xp_kt_maket::CanDelete(int Id)
{
    const QString names = xp::sqlText(QStringLiteral("select string_agg(p.name,',') from xp_kt_proekt p where p.kt_maket=%1").arg(Id));
    if (!names.isEmpty()) {
        ShowWarning(xp::format(QStringLiteral("Существуют проекты КТ созданные по данному макету:\r\n%s"), {names}));
        return false;
    }
    // The query turns the flag round: 0 means protected, 1 means free. A null flag is taken as
    // false and so allows the deletion.
    if (xp::sqlInt(QStringLiteral("select (not coalesce((select protected from xp_kt_maket where id=%1),false))::int").arg(Id)) == 0) {
        ShowWarning(QStringLiteral("Макет защищён от удаления"));
        return false;
    }
    return TxpTableEvents::CanDelete(Id);
}

QString TxpTableEvents_xp_kt_maket::DeleteSQLAfter(int Id) { return KTMaket::DeleteBatch(Id); }

bool TxpTableEvents_xp_kt_maket::CanCopy(int Id)
{
    if (!TxpTableEvents::CanCopy(Id))
        return false;
    // Leaves the new name for CopySelectList, so this check has to run before the copy statement
    // is built.
    CopyName = QStringLiteral("Копия ") + xp::sqlText(QStringLiteral("select name from xp_kt_maket where id=%1").arg(Id));
    return true;
}

// Builds one expression per field in the order of Fields, since the names and expressions are
// matched by position. Name and protected get values of their own; the other fields get an empty
// entry, which keeps the positions aligned.
QString TxpTableEvents_xp_kt_maket::CopySelectList(int, const TCopyFields &Fields)
{
    QStringList exprs;
    for (const TCopyField &f : Fields) {
        if (f.Name.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
            // The prefix makes the name six characters longer, so it is cut to the column's
            // length: with a limit of 100, a name of 97 would give 103 and loses its last three. A
            // length of 0 or less means no limit is applied.
            const int length = GetFieldMaxLength(TableName, f.Name);
            exprs << SqlStringLiteral(length > 0 ? CopyName.left(length) : CopyName);
        } else if (f.Name.compare(QLatin1String("protected"), Qt::CaseInsensitive) == 0) {
            // The copy of a protected template starts unprotected, so it can be edited and
            // deleted.
            exprs << QStringLiteral("false");
        } else {
            exprs << QString();
        }
    }
    return CopyFieldList(FieldNames(Fields), exprs);
}

void TxpTableEvents_xp_kt_maket::AfterCopy(int NewId, int OldId)
{
    TxpTableEvents::AfterCopy(NewId, OldId);
    // The row's copy holds no tabs, so they are copied afterwards, when the new key exists. Mind
    // the order of the arguments: the old key comes first here, the new one first in AfterCopy.
    KTMaket::CopyTemplate(OldId, NewId);
}

QString TxpTableEvents_xp_kt_proekt::GetKeyField() const { return QStringLiteral("id"); }

// Removes the values a project has entered in its template's tabs, while the tabs, blocks and
// columns stay for other projects. It must run before the project's row is deleted, because the
// subqueries read the template and the specialty from that row.
QString TxpTableEvents_xp_kt_proekt::DeleteSQLBefore(int Id)
{
    const QString tabs = QStringLiteral("select t.id from xp_kt_tab t join xp_kt_proekt p on p.kt_maket=t.id_xp_kt_maket where p.id=%1").arg(Id);
    const QString mpid = QStringLiteral("(select mpid from xp_kt_proekt where id=%1)").arg(Id);
    // Selects the group rows of this specialty in the tables of the template's tabs. The three
    // deletes that use it run from the inside out, values, then rows, then groups, because each
    // finds its targets through the level above, which must still be there.
    const QString groups = QStringLiteral("select g.id from xp_kt_table_group_row g join xp_kt_table tb on tb.id=g.kt_table where "
                                          "tb.id_xp_kt_tab in (%1) and g.mpid=%2")
                               .arg(tabs, mpid);
    return QStringLiteral("delete from xp_kt_paragraph_data where kt_paragraph in (select id from xp_kt_paragraph where id_xp_kt_tab in (%1)) "
                          "and mpid=%2; ")
               .arg(tabs, mpid) +
           QStringLiteral("delete from xp_kt_tablerow_value where id_xp_tablerow in (select r.id from xp_kt_tablerow r where "
                          "r.id_xp_kt_table_group_row in (%1)); ")
               .arg(groups) +
           QStringLiteral("delete from xp_kt_tablerow where id_xp_kt_table_group_row in (%1); ").arg(groups) +
           QStringLiteral("delete from xp_kt_table_group_row where id in (%1); ").arg(groups) +
           // The VUS numbers of a 2.0 project go with it.
           QStringLiteral("delete from xp_kt2_vus where kt_id=%1; ").arg(Id);
}

/*
 * Builds a modal form of cascading lists (discipline, course, year, term, topic) plus a name
 * field, and closes it with acceptance only once a course is chosen. Each list is filled from SQL
 * by its own Fill method, which takes the parent keys as filters and the key to preselect. Control
 * runs downwards: a user's pick calls a handler, which refills the lists below it from the keys
 * currently selected. Key 0 stands for no choice throughout, and the queries turn it into no
 * filter for discipline, year and term.
 */
#include "QSetCloneDialogUnit.h"

#include "ModuleSql.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The base is constructed deferred so that the widgets exist before FinishCreate runs; keep
// buildUi ahead of it.
TQSetCloneDialog::TQSetCloneDialog(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TQSetCloneDialog::~TQSetCloneDialog() = default;

void TQSetCloneDialog::buildUi()
{
    setObjectName(QStringLiteral("QSetCloneDialog"));
    setWindowTitle(QStringLiteral("Копирование задания"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *form = new QFormLayout;
    const auto combo = [this, form](const QString &Caption, const char *Name) {
        auto *c = new QComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        c->setMinimumWidth(420);
        form->addRow(Caption, c);
        return c;
    };
    cbMeta = combo(QStringLiteral("Дисциплина"), "cbMeta");
    cbCourse = combo(QStringLiteral("Дисциплина РПД"), "cbCourse");
    cbYear = combo(QStringLiteral("Курс"), "cbYear");
    cbTerm = combo(QStringLiteral("Семестр"), "cbTerm");
    cbTema = combo(QStringLiteral("Тема"), "cbTema");
    edtName = new QLineEdit(ClientArea());
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(250);
    form->addRow(QStringLiteral("Название"), edtName);
    root->addLayout(form);
    auto *buttons = new QDialogButtonBox(ClientArea());
    Button1 = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    Button2->setObjectName(QStringLiteral("Button2"));
    root->addWidget(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button1Click"), [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // QComboBox::activated fires only on a user's pick, not on setCurrentIndex, so the Fill
    // methods never start a cascade themselves and handlers must refill dependents explicitly.
    // Name is captured as a bare pointer, so pass string literals only.
    const auto on = [this](QComboBox *C, const char *Name, void (TQSetCloneDialog::*Handler)()) {
        connect(C, &QComboBox::activated, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    on(cbMeta, "cbMetaSelect", &TQSetCloneDialog::cbMetaSelect);
    on(cbCourse, "cbCourseSelect", &TQSetCloneDialog::cbCourseSelect);
    on(cbYear, "cbYearSelect", &TQSetCloneDialog::cbYearSelect);
    on(cbTerm, "cbTermSelect", &TQSetCloneDialog::cbTermSelect);
}

// Gives 0 both for an empty selection and for an entry whose key is 0, so callers cannot tell the
// two apart.
int TQSetCloneDialog::Key(const QComboBox *Combo)
{
    return Combo->currentIndex() < 0 ? 0 : Combo->currentData().toInt();
}

// An Id that is not in the list makes findData return -1, which clears the selection; the Fill
// methods test for that to fall back to key 0.
void TQSetCloneDialog::Select(QComboBox *Combo, int Id)
{
    const QSignalBlocker quiet(Combo);
    Combo->setCurrentIndex(Combo->findData(Id));
}

void TQSetCloneDialog::FillMetaCourses(int Id)
{
    dataModule().SetComboItemsFromSQL(cbMeta, QStringLiteral("select id,name from meta_course where status=0 order by sort_order,name"),
                                      true, false);
    Select(cbMeta, Id > 0 ? Id : 0);
}

void TQSetCloneDialog::FillEducationYears(int Id)
{
    // The cast sorts numerically, so 10 follows 9, but a number that is not an integer makes the
    // query fail.
    dataModule().SetComboItemsFromSQL(cbYear, QStringLiteral("select eyid, name from educationyears order by number::int"), true,
                                      false);
    Select(cbYear, Id > 0 ? Id : 0);
    if (cbYear->currentIndex() < 0)
        Select(cbYear, 0);
}

void TQSetCloneDialog::FillTerms(int Year, int Id)
{
    dataModule().SetComboItemsFromSQL(
        cbTerm,
        Year > 0 ? xp::format(QStringLiteral("select tlid, name from termslist where eyid=%d order by number::int"), {Year})
                 : QStringLiteral("select tlid, name from termslist order by number::int"),
        true, false);
    Select(cbTerm, Id >= 1 ? Id : 0);
    if (cbTerm->currentIndex() < 0)
        Select(cbTerm, 0);
}

// With Discipline 0 the condition becomes 0=0 and lists every course; with 5 only courses whose
// meta_course is 5 remain.
void TQSetCloneDialog::FillCourses(int Discipline, int Id)
{
    dataModule().SetComboItemsFromSQL(
        cbCourse,
        xp::format(QStringLiteral("select cid, concat_ws(' ',title,course_index) from courses where meta_course=%0:d or %0:d=0"),
                   {Discipline}),
        false, false);
    Select(cbCourse, Id);
}

void TQSetCloneDialog::FillTopics(int Course, int Year, int Term, int Id)
{
    // nullif turns a 0 into null and coalesce then compares the column with itself: Year 3, Term 0
    // gives eyid=3 and tlid=tlid, so topics of any term in that year. Course has no such escape
    // and must match exactly.
    dataModule().SetComboItemsFromSQL(
        cbTema,
        xp::format(QStringLiteral("select oid, title from organizations where cid=%0:d  and termlist_id in (select tlid from "
                                  "termslist where eyid=coalesce(nullif(%1:d,0),eyid) and tlid=coalesce(nullif(%2:d,0),tlid)) "
                                  "order by title "),
                   {Course, Year, Term}),
        true, false);
    Select(cbTema, 0);
    // A list with a single entry or none offers no real choice, so it is disabled.
    cbTema->setEnabled(cbTema->count() > 1);
    if (Id > 0)
        Select(cbTema, Id);
    if (cbTema->currentIndex() < 0)
        Select(cbTema, 0);
}

void TQSetCloneDialog::refillTopics()
{
    FillTopics(Key(cbCourse), Key(cbYear), Key(cbTerm), 0);
}

void TQSetCloneDialog::cbMetaSelect()
{
    FillCourses(Key(cbMeta), 0);
}

void TQSetCloneDialog::cbCourseSelect()
{
    cbYear->setEnabled(true);
    cbTerm->setEnabled(true);
    refillTopics();
}

// Terms are refilled first because that resets the term to 0; otherwise refillTopics would pair
// the new year with a term of the old one and find nothing.
void TQSetCloneDialog::cbYearSelect()
{
    FillTerms(Key(cbYear), 0);
    refillTopics();
}

void TQSetCloneDialog::cbTermSelect()
{
    refillTopics();
}

// Without a course key above 0 the click does nothing and the dialog stays open; topic and name
// are not checked here.
void TQSetCloneDialog::Button1Click()
{
    if (cbCourse->currentIndex() < 0 || Key(cbCourse) <= 0)
        return;
    accept();
}

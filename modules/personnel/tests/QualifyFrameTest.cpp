// The qualification frame against the real data service, on a small host
// page: loading with its lists and column widths, the replace-all save, the
// record dialog built from the columns with its checks, the programme-type
// check in place.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DCControlsUnit.h"
#include "DialogConstructorUnit.h"
#include "StringList.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "qualifyframeunit.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"

#include <QFontMetrics>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// 9301 has two courses; 9302 one with another programme.
const char *const QualifyFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9301, 'Киселёв', 'Антон', 'Юрьевич'), (9302, 'Михайлова', 'Светлана', 'Олеговна'),"
    " (9303, 'Лаптев', 'Роман', 'Ильич');"
    "insert into preparation_program_types (title, sort) values ('  Дополнительная профессиональная программа ', 2),"
    " ('Программа стажировки', 1);"
    "insert into xp_teacher_edu (mid, dateedubegin, dateedu, name, \"Type\", program, ou, form, docname, docnum,"
    " docdate, doctext, docspec, inctraining, profretraining, program_type) values"
    " (9301, '2024-02-05', '2024-02-22', 'Военная академия связи, г. Санкт-Петербург',"
    " 'Обучение на ФППК (курсах) вузов Министерства обороны РФ', 'Цифровые технологии в обучении', -1, 'Очная',"
    " 'Удостоверение', 'УПК-0455', '2024-02-22', 'Приказ начальника академии № 55', 'Связь', -1, 0,"
    " 'Программа стажировки'),"
    " (9301, '2022-10-03', '2022-10-14', 'Войсковая часть 11111', 'Стажировка в войсках', null, 0, null, null, null,"
    " null, null, null, 1, 1, null),"
    " (9302, '2023-03-01', '2023-03-30', 'Институт повышения квалификации', 'Стажировка в вузах других министерств',"
    " 'Методика преподавания', 0, 'Заочная', null, null, null, null, null, 0, -1, null);";

// Gives each test a tab page to put frames on and one ModalDriver for the whole test. A test
// fetches its frame from frameFor(), edits the grid or goes through the record dialog, and
// compares two views: row() reads what the grid holds, stored() what the table holds.
class QualifyFrames : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(QualifyFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        tab = new QWidget(pages);
        tab->setLayout(new QVBoxLayout);
        pages->addTab(tab, QStringLiteral("Повышение квалификации"));
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    // The driver goes first, then the host, which as Qt parent deletes the tab and the frames on
    // it. Both must be gone before the base class takes down what the frames work with, and before
    // the changes counter their callback writes to.
    void TearDown() override
    {
        boxes.reset();
        host.reset();
        ModuleTest::TearDown();
    }
    // The frame belongs to the tab, so callers never delete it, and several frames for different
    // people can be open in one test. Init comes before EnsureLoaded because it sets the person
    // whose rows are loaded. The callback counts the change notices in changes.
    TQualifyFrame *frameFor(qint32 Mid)
    {
        auto *f = new TQualifyFrame(tab);
        tab->layout()->addWidget(f);
        f->Init(Mid, false, nullptr, nullptr, tab, [this] { ++changes; });
        f->EnsureLoaded();
        return f;
    }
    static QStringList items(TcxTreeListColumn *c)
    {
        QStringList out;
        for (int i = 0; i < c->Properties()->Items().Count(); ++i)
            out << c->Properties()->Items().Strings(i);
        return out;
    }
    // Joins the raw cell values of twelve columns, not their display texts. Nulls come out as
    // empty fields, dates as dd.mm.yyyy and flags as -1 or 0. The document's name and text are not
    // among them; stored() covers those.
    static QString row(TQualifyFrame *f, TcxTreeListNode *n)
    {
        QStringList r;
        for (TcxTreeListColumn *c :
             {f->EduBegDateColumn, f->EduDateColumn, f->EduTypeColumn, f->EduProgramColumn, f->EduOuColumn,
              f->EduNameColumn, f->EduFormColumn, f->EduDocNumColumn, f->EduDocDateColumn, f->EduIncTrainingColumn,
              f->EduProfRetrainingColumn, f->EduProgramTypeColumn})
            r << xp::varToStr(n->getValue(c->ItemIndex()));
        return r.join(u'|');
    }
    // concat_ws skips nulls, so the optional columns become '-' to keep each field in its place;
    // docdate is cast to text first because '-' is not a date. The outer coalesce turns "no rows"
    // into an empty string. Rows are parted by ';', which the test texts must therefore not
    // contain.
    QString stored(qint32 Mid)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', dateedubegin, dateedu, \"Type\","
                                     " coalesce(program, '-'), ou, coalesce(docname, '-'), coalesce(docdate::text, '-'),"
                                     " coalesce(doctext, '-'), inctraining, profretraining, coalesce(program_type, '-'),"
                                     " coalesce(form, '-')), ';' order by xp_key), '') from xp_teacher_edu where mid = %1")
                          .arg(Mid));
    }
    std::unique_ptr<QWidget> host;
    QTabWidget *pages = nullptr;
    QWidget *tab = nullptr;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    // Raised by the callback given to each frame in frameFor(), so it sums over all frames of a
    // test.
    int changes = 0;
};

// Loading must bring flags to one form: the 2022 course is stored with 1 and 1 and shows -1 and
// -1, the same as flags stored as -1. Filling the grid must not count as an edit, so Modified
// stays false.
TEST_F(QualifyFrames, LoadShowsTheRowsTheListsAndSizesTheColumns)
{
    TQualifyFrame *f = frameFor(9301);
    ASSERT_EQ(f->EduGrid->GetRowsCount(), 2);
    QStringList rows;
    for (TcxTreeListNode *n = f->EduGrid->GetFirstNode(); n; n = n->GetNext())
        rows << row(f, n);
    // Sorted as text so that the check does not depend on the load order; "03.10.2022" therefore
    // precedes "05.02.2024".
    rows.sort();
    EXPECT_EQ(rows.join(u'\n').toStdString(),
              "03.10.2022|14.10.2022|Стажировка в войсках||0|Войсковая часть 11111||||-1|-1|\n"
              "05.02.2024|22.02.2024|Обучение на ФППК (курсах) вузов Министерства обороны РФ|"
              "Цифровые технологии в обучении|-1|Военная академия связи, г. Санкт-Петербург|Очная|УПК-0455|22.02.2024|"
              "-1|0|Программа стажировки");
    EXPECT_EQ(items(f->EduTypeColumn), TQualifyFrame::KindItems());
    EXPECT_EQ(items(f->EduTypeColumn).size(), 7);
    // Every programme stored for anyone; the programme types trimmed, in their order.
    QStringList programmes = items(f->EduProgramColumn);
    programmes.sort();
    EXPECT_EQ(programmes, QStringList({QStringLiteral("Методика преподавания"),
                                       QStringLiteral("Цифровые технологии в обучении")}));
    // The entry with sort 1 comes first although it was inserted second, and the spaces around the
    // other title are gone.
    EXPECT_EQ(items(f->EduProgramTypeColumn),
              QStringList({QStringLiteral("Программа стажировки"),
                           QStringLiteral("Дополнительная профессиональная программа")}));
    EXPECT_EQ(items(f->EduFormColumn),
              QStringList({QStringLiteral("Очная"), QStringLiteral("Очно-заочная"), QStringLiteral("Заочная")}));
    // Caption × 1.1, widened by the cells up to 346 + 4.
    const QFontMetrics m(f->EduGrid->font());
    for (TcxTreeListColumn *c : {f->EduNameColumn, f->EduOuColumn, f->EduTypeColumn}) {
        // The caption width is cut to a whole number after the factor. A cell 100 pixels wide asks
        // for 104, one of 400 is held to 346 and asks for 350, and the largest demand wins.
        int expected = int(m.horizontalAdvance(c->Caption()->Text()) * 1.1);
        for (TcxTreeListNode *n = f->EduGrid->GetFirstNode(); n; n = n->GetNext())
            expected = std::max(expected, std::min(m.horizontalAdvance(n->GetDisplayText(c)), 346) + 4);
        EXPECT_EQ(c->Width(), expected) << c->Name().toStdString();
        EXPECT_LE(c->Width(), 350) << c->Name().toStdString();
    }
    EXPECT_FALSE(f->Modified);
    EXPECT_TRUE(f->Validate());
}

// Checks the round trip of awkward input: quotes inside a text, the word "true" in a text column
// and a date that does not exist. The first two must be stored exactly as typed, the last as null.
TEST_F(QualifyFrames, SaveReplacesTheRowsWithFlagsAsMinusOneOrZeroAndTextsAsTyped)
{
    TQualifyFrame *f = frameFor(9301);
    TcxTreeListNode *n = f->EduGrid->GetFirstNode();
    // The row is found by its institution, since the order of rows in the grid is not taken for
    // granted.
    while (n && xp::varToStr(n->getValue(f->EduNameColumn->ItemIndex())) != u"Войсковая часть 11111")
        n = n->GetNext();
    ASSERT_TRUE(n);
    n->setValue(f->EduDocNameColumn->ItemIndex(), QStringLiteral("Справка о стажировке в/ч 'Северная'"));
    n->setValue(f->EduDocTextColumn->ItemIndex(), QStringLiteral("true"));
    n->setValue(f->EduProgramColumn->ItemIndex(), QStringLiteral("Эксплуатация радиостанций"));
    // February has no 31st, so the document date is expected back as '-', the mark stored() uses
    // for null.
    n->setValue(f->EduDocDateColumn->ItemIndex(), QStringLiteral("31.02.2022"));
    // The values above were set from code, so the grid's edited handler is called here by hand; it
    // is what marks the frame as modified.
    f->EduGrid->OnEdited()(f->EduGrid, f->EduDocNameColumn);
    EXPECT_TRUE(f->Modified);
    f->Save(9301);
    QStringList stored9301 = stored(9301).split(u';');
    // The save writes the rows anew, so they are compared in text order, where the 2022 course
    // comes first. Its flags, 1 in the fixture, are now -1.
    stored9301.sort();
    EXPECT_EQ(stored9301.join(u';').toStdString(),
              "2022-10-03|2022-10-14|Стажировка в войсках|Эксплуатация радиостанций|0|"
              "Справка о стажировке в/ч 'Северная'|-|true|-1|-1|-|-;"
              "2024-02-05|2024-02-22|Обучение на ФППК (курсах) вузов Министерства обороны РФ|"
              "Цифровые технологии в обучении|-1|Удостоверение|2024-02-22|Приказ начальника академии № 55|-1|0|"
              "Программа стажировки|Очная");
    // A programme typed once is offered to every file opened later.
    TQualifyFrame *other = frameFor(9303);
    // Person 9303 has no courses, so this entry can only come from the programmes saved for
    // others.
    EXPECT_TRUE(items(other->EduProgramColumn).contains(QStringLiteral("Эксплуатация радиостанций")));
    // An emptied grid deletes all the person's rows.
    while (f->EduGrid->GetFirstNode()) {
        // RemoveRow works on the focused row, and that row is gone after each call, so the focus
        // is set again every time round. With an empty grid it returns false and removes nothing.
        f->EduGrid->SetFocusedNode(f->EduGrid->GetFirstNode());
        EXPECT_TRUE(f->RemoveRow());
    }
    EXPECT_FALSE(f->RemoveRow());
    f->Save(9301);
    EXPECT_EQ(stored(9301), QString());
    // The delete behind the save is bound to one person: the row of 9302 must survive it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_edu where mid = 9302")), QStringLiteral("1"));
}

// ProgramTypeValidate changes the value in place: a title from the list stays, an unknown one
// becomes null. The trimmed form of the title stored with spaces counts as known, and an empty
// text is left as it is, not turned into null.
TEST_F(QualifyFrames, AnUnknownProgrammeTypeBecomesNull)
{
    TQualifyFrame *f = frameFor(9301);
    struct TCase
    {
        const char *typed;
        bool kept;
    };
    for (const TCase &c : {TCase{"Программа стажировки", true}, TCase{"Дополнительная профессиональная программа", true},
                           TCase{"Своя программа", false}, TCase{"", true}}) {
        QVariant v = QString::fromUtf8(c.typed);
        f->ProgramTypeValidate(v);
        EXPECT_EQ(v.isNull(), !c.kept) << c.typed;
    }
    // Attached to the column by Load.
    ASSERT_TRUE(f->EduProgramTypeColumn->Properties()->OnValidate());
    QVariant v = QStringLiteral("Чужая");
    QString error;
    bool failed = false;
    f->EduProgramTypeColumn->Properties()->OnValidate()(f->EduProgramTypeColumn, nullptr, v, error, failed);
    EXPECT_TRUE(v.isNull());
}

// One run of the dialog check: the values to enter, then the message and the control name it must
// report. Both are empty for accepted input. The label becomes part of the test name, so it must
// be unique and made of letters, digits or underscores.
struct DialogCase
{
    const char *label;
    const char *start, *end;
    bool ou;
    const char *form;
    bool inc, prof;
    const char *message; // "" accepted
    const char *control;
};

// WithParamInterface is added to the existing fixture instead of using TestWithParam, which would
// bring in a second testing::Test base.
class QualifyDialogs : public QualifyFrames, public ::testing::WithParamInterface<DialogCase>
{
};

// The dialog is built from the grid's columns but never shown. The check is called directly with
// the filled controls, so its answer can be read without a message box.
TEST_P(QualifyDialogs, TheDialogCheckAppliesItsRulesInOrder)
{
    const DialogCase &c = GetParam();
    TQualifyFrame *f = frameFor(9302);
    TDialogConstructor dc;
    BuildDialogFromTreeColumns(&dc, f->EduGrid);
    // Every visible column is in the dialog, the hidden ones are not.
    EXPECT_EQ(dc.Controls().Count(), 15);
    EXPECT_FALSE(dc.ControlByName(QStringLiteral("IDColumn")));
    dc.ControlByName(QStringLiteral("EduBegDateColumn"))->SetText(QString::fromUtf8(c.start));
    dc.ControlByName(QStringLiteral("EduDateColumn"))->SetText(QString::fromUtf8(c.end));
    // Flags go in as bool values, dates and the form as text.
    dc.ControlByName(QStringLiteral("EduOuColumn"))->SetValue(c.ou);
    dc.ControlByName(QStringLiteral("EduFormColumn"))->SetText(QString::fromUtf8(c.form));
    dc.ControlByName(QStringLiteral("EduIncTrainingColumn"))->SetValue(c.inc);
    dc.ControlByName(QStringLiteral("EduProfRetrainingColumn"))->SetValue(c.prof);
    // Starts as true, and the two strings as empty, so an accepted case shows that the check
    // leaves them that way.
    bool result = true;
    QString control, message;
    f->DialogCheck(&dc, result, control, message);
    // An empty expected message has a zero first character, so the expression is true exactly for
    // the cases that should pass.
    EXPECT_EQ(result, !*c.message);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_EQ(control, QString::fromUtf8(c.control));
}

// The order of the rules shows in cases that break several at once. "startAfterEnd" also has an
// extramural course at the own institution and no flag, yet only the date is reported;
// "ownInstitutionNoForm" has no flag either, yet the form rule answers first. "bothFlags" shows
// that equal dates, both flags together and an empty form without the own institution mark are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, QualifyDialogs,
    ::testing::Values(
        DialogCase{"accepted", "01.03.2024", "15.03.2024", true, "Очная", true, false, "", ""},
        DialogCase{"bothFlags", "01.03.2024", "01.03.2024", false, "", true, true, "", ""},
        DialogCase{"startAfterEnd", "16.03.2024", "15.03.2024", true, "Заочная", false, false,
                   "Дата начала должна быть не больше даты окончания", "EduBegDateColumn"},
        DialogCase{"ownInstitutionExtramural", "01.03.2024", "15.03.2024", true, "Заочная", true, false,
                   "\"Проведено в своем вузе\" может быть отмечено только при очной форме обучения", "EduOuColumn"},
        DialogCase{"ownInstitutionNoForm", "01.03.2024", "15.03.2024", true, "", false, false,
                   "\"Проведено в своем вузе\" может быть отмечено только при очной форме обучения", "EduOuColumn"},
        DialogCase{"noFlag", "01.03.2024", "15.03.2024", false, "Очно-заочная", false, false,
                   "Должно быть отмечено \"Повышение квалификации\" или \"Проф. переподготовка\"",
                   "EduIncTrainingColumn"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(QualifyFrames, AddingAndEditingGoThroughTheDialogAndMarkTheFrameModified)
{
    TQualifyFrame *f = frameFor(9302);
    // The dialog's messages go to the recording dialogs for this test.
    struct TScope
    {
        // The current dialogs are remembered when the object is made, so it must come before
        // setControlDialogs. The destructor puts them back even when an ASSERT leaves the test
        // early.
        TUserDialogs *before = xp::controlDialogs();
        ~TScope() { xp::setControlDialogs(before); }
    } scope;
    xp::setControlDialogs(&m_dialogs);
    // The constructor object is looked up under the grid at the time of the call, because it is
    // there only while a record dialog is open.
    auto dialog = [f] { return f->EduGrid->findChild<TDialogConstructor *>(); };
    // Queued before the click, since click() returns only after the modal dialog has closed. The
    // local references captured here stay valid because the handler runs within that click.
    boxes->then([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Новая запись"));
        TDialogConstructor *dc = dialog();
        ASSERT_TRUE(dc);
        dc->ControlByName(QStringLiteral("EduBegDateColumn"))->SetText(QStringLiteral("10.04.2024"));
        dc->ControlByName(QStringLiteral("EduDateColumn"))->SetText(QStringLiteral("26.04.2024"));
        dc->ControlByName(QStringLiteral("EduTypeColumn"))->SetText(TQualifyFrame::KindItems().at(2));
        dc->ControlByName(QStringLiteral("EduNameColumn"))->SetText(QStringLiteral("Михайловская военная артиллерийская академия"));
        // One of the two training flags has to be set, or the dialog check would refuse the
        // record.
        dc->ControlByName(QStringLiteral("EduProfRetrainingColumn"))->SetValue(true);
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->AddRow->click();
    // Nothing pending means the handler did run, so its checks were not skipped because the dialog
    // failed to open.
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(f->EduGrid->GetRowsCount(), 2);
    // The new record is placed after the stored one. Its untouched flags read 0 and its untouched
    // texts are empty.
    TcxTreeListNode *added = f->EduGrid->GetFirstNode()->GetNext();
    EXPECT_EQ(row(f, added), QStringLiteral("10.04.2024|26.04.2024|") + TQualifyFrame::KindItems().at(2)
                                 + QStringLiteral("||0|Михайловская военная артиллерийская академия||||0|-1|"));

    // Editing the stored row: the dialog shows its values; refused, then taken.
    f->EduGrid->SetFocusedNode(f->EduGrid->GetFirstNode());
    boxes->then([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Изменение"));
        TDialogConstructor *dc = dialog();
        ASSERT_TRUE(dc);
        EXPECT_EQ(dc->ControlByName(QStringLiteral("EduFormColumn"))->GetText(), QStringLiteral("Заочная"));
        EXPECT_EQ(dc->ControlByName(QStringLiteral("EduProfRetrainingColumn"))->GetText(), QStringLiteral("TRUE"));
        // The stored form is "Заочная", which the own institution mark does not allow, so the
        // first press must be refused and leave the dialog open. After the form changes to "Очная"
        // the second press closes it.
        dc->ControlByName(QStringLiteral("EduOuColumn"))->SetValue(true);
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
        EXPECT_TRUE(w->isVisible());
        dc->ControlByName(QStringLiteral("EduFormColumn"))->SetText(QStringLiteral("Очная"));
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->EditRow->click();
    EXPECT_EQ(boxes->pending(), 0);
    // The recorder may hold other calls too, so the refusal is searched for among all of them.
    bool refused = false;
    for (const auto &c : m_dialogs.calls())
        refused = refused || c.texts.contains(QStringLiteral(
                                 "\"Проведено в своем вузе\" может быть отмечено только при очной форме обучения"));
    EXPECT_TRUE(refused);
    EXPECT_EQ(xp::varToStr(f->EduGrid->GetFirstNode()->getValue(f->EduFormColumn->ItemIndex())), QStringLiteral("Очная"));
    EXPECT_EQ(xp::varToStr(f->EduGrid->GetFirstNode()->getValue(f->EduOuColumn->ItemIndex())), QStringLiteral("-1"));
    f->Save(9302);
    // Ordered by start date, the edited 2023 course precedes the added one of 2024. The double bar
    // in "0||-1" shows that the form left blank is stored as an empty text: concat_ws would have
    // skipped a null and given "0|-1".
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', ou, form, profretraining), ';' order by dateedubegin)"
                                    " from xp_teacher_edu where mid = 9302")),
              QStringLiteral("-1|Очная|-1;0||-1"));
}

} // namespace

// The row dialogs of a demand's working tables: new negative keys, the save
// guard, the discipline filters, the OVP hours and the practice durations.
#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"
#include "TypeText.h"

#include "Field.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdemand/xpQDemandAttEditFormUnit.h"
#include "qdemand/xpQDemandCompEditFormUnit.h"
#include "qdemand/xpQDemandDisciplines3EditFormUnit.h"
#include "qdemand/xpQDemandOVPEditFormUnit.h"
#include "qdemand/xpQDemandPracticeEditFormUnit.h"
#include "qdemand/xpQDemandTSUEditFormUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace qdtest {
namespace {

// Practice kinds and terms; the ГИА block holds practices.
const char *const ItemDialogsSQL = R"SQL(
INSERT INTO qdm_nir (id, index, name) VALUES (14901, 'П.1', 'Учебная практика'), (14902, 'П.2', 'Войсковая стажировка');
INSERT INTO termslist (tlid, name, sorting) VALUES (14911, '1 семестр', 1), (14912, '2 семестр', 2);
UPDATE discipline_blocks SET block_type = 1 WHERE id = 14542;
INSERT INTO training_facilites_object_bases (tfobid, title) VALUES (14931, 'Полигон'), (14932, 'Аэродром'),
  (14933, 'Учебный центр');
INSERT INTO qdm_finalcert (id, index, name) VALUES (14921, 'Б3.01', 'Государственный экзамен'), (14922, 'Б3.02', 'Защита ВКР');
)SQL";

// Opens demand 14701 for each test and drives its row dialogs against the working tables that the
// demand form creates. Results are read back from those tables through dm(), so a check sees what
// the dialog saved there, not what the demand itself would later store.
class ItemDialogs : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        // The reference rows must exist before the demand is opened, so that the demand and its
        // dialogs can find them.
        const QString error = db().errorOf(QString::fromUtf8(ItemDialogsSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The demand form makes the working tables on the connection.
        m_demand = open(14701);
        ASSERT_TRUE(m_demand);
    }
    // The parameters a caller would hand to a row dialog, filled by position: level, fgoslevel,
    // unit, allowed, added. In these tests level 2 shows volumes in credits and level 1 in hours.
    struct Params
    {
        int level = 2, fgoslevel = 3, unit = 0;
        // Null means that the parameter is not set at all, which is different from an empty list;
        // dialog() tests isNull() for that reason.
        QString allowed, added;
    };
    // Opens the row Id of a working table, or a new row for 0, in the dialog registered for that
    // table, and returns it as T. The fixture keeps ownership: the pointer is valid until the next
    // call of dialog() or requirement(), which closes the previous form. On a wrong form type it
    // records a failure and returns null, so callers assert the result.
    template <class T> T *dialog(const char *Table, const char *Key, qint32 Id, const Params &P)
    {
        // One dialog at a time: the registry hands out a shown form again.
        m_dialogs.clear();
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), m_demand, QString(), Id);
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        // Ownership passes to the fixture before the form is shown; f still points to the same
        // object.
        m_dialogs.push_back(std::move(ref));
        // The parameters must be in place before the form is shown, since its captions, limits and
        // filters depend on them.
        f->setParam(QStringLiteral("LEVEL"), P.level);
        f->setParam(QStringLiteral("fgoslevel"), P.fgoslevel);
        f->setParam(QStringLiteral("intensity_unit"), P.unit);
        if (!P.allowed.isNull())
            f->GetParamManager()->SetParam(QStringLiteral("AllowedCIDs"), P.allowed);
        if (!P.added.isNull())
            f->GetParamManager()->SetParam(QStringLiteral("AddedCIDs"), P.added);
        // The base class has a member of the same name that records reported dialogs, so it has to
        // be qualified here. An unchanged count shows that opening the row raised no error report.
        const qsizetype reports = QualifDemandTest::m_dialogs.calls().size();
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        EXPECT_EQ(QualifDemandTest::m_dialogs.calls().size(), reports) << errorsSince(reports).toStdString();
        return f;
    }
    // Clicks the save button and checks that no error was reported. A refused validation passes
    // this check too, as its message is observed through m_boxes; callers therefore test Accepted
    // themselves.
    void save(TxpEditForm *f)
    {
        const qsizetype reports = QualifDemandTest::m_dialogs.calls().size();
        f->ShownModal = false;
        f->SaveButton->click();
        EXPECT_EQ(QualifDemandTest::m_dialogs.calls().size(), reports) << errorsSince(reports).toStdString();
    }
    // Joins the texts of the reports made since Mark, so that a failed count check also prints
    // what was reported.
    QString errorsSince(qsizetype Mark) const
    {
        QStringList out;
        for (qsizetype i = Mark; i < QualifDemandTest::m_dialogs.calls().size(); ++i)
            out << QualifDemandTest::m_dialogs.calls().at(i).texts.join(u' ');
        return out.join(u'\n');
    }
    // Runs a statement on the connection that holds the working tables and returns its first value
    // as text. An aggregate over no rows gives a text equal to QString(). Updates go through it
    // too when they end in "returning".
    QString work(const QString &Text)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Text);
        return v.toString();
    }
    // The courses the picker offers under its filter.
    QString offered(TqdmButtonEdit *Picker)
    {
        // The filter is a bare condition. It is put after "where" only if there is one, since an
        // empty filter means the whole table and a trailing "where" would be a syntax error.
        const QString filter = Picker->DBFilter();
        return work(QStringLiteral("select string_agg(cid::text, ',' order by cid) from courses")
                    + (filter.isEmpty() ? QString() : QStringLiteral(" where ") + filter));
    }
    void TearDown() override
    {
        // The row dialogs were created for the demand form, so they are closed before the base
        // class cleans up.
        m_dialogs.clear();
        QualifDemandTest::TearDown();
    }
    // The requirement row Key (0: a new one of the preset course) of Part at Level.
    TxpQDemandDisciplines3EditForm *requirement(qint32 Key, int Part, int Level, qint32 Preset = 0)
    {
        // As in dialog(), the previous form is closed first, which also ends the validity of the
        // pointer returned for it.
        m_dialogs.clear();
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("tmp_q_dd3"), QStringLiteral("q_discipline_id"), m_demand, QString(), Key);
        auto *f = qobject_cast<TxpQDemandDisciplines3EditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_dialogs.push_back(std::move(ref));
        // The unit is fixed at 36 hours a credit. Part 0 puts the total into the base part, 1 into
        // the variable part, and 2 lets the user split it.
        f->setParam(QStringLiteral("LEVEL"), Level);
        f->setParam(QStringLiteral("intensity_unit"), 36);
        f->setParam(QStringLiteral("part"), Part);
        f->ItemKind = QStringLiteral("D");
        f->PresetKey = Preset;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    // The seven places are course, total credits and hours, base credits and hours, variable
    // credits and hours. The part columns may be null and become "-", which keeps the places
    // fixed; trim_scale turns 2.00 into 2.
    QString requirementRow(qint32 Key)
    {
        return work(QStringLiteral("select concat_ws('/', cid, trim_scale(labour_intensity::numeric), hours, "
                                   "coalesce(trim_scale(base_labour::numeric)::text, '-'), coalesce(base_hours::text, '-'), "
                                   "coalesce(trim_scale(var_labour::numeric)::text, '-'), coalesce(var_hours::text, '-')) "
                                   "from tmp_q_dd3 where q_discipline_id = %1")
                        .arg(Key));
    }
    // Runs Action on the picker that opens next, past its busy windows.
    void onPicker(const std::function<void(TxpLookupForm *)> &Action)
    {
        // Each arranged action handles one window. If that window is not a picker, the same action
        // is arranged again for the next one, so busy windows may come in any number. Action is
        // captured by value because it runs after this function has returned.
        m_boxes->then([this, Action](QWidget *w) {
            if (auto *picker = qobject_cast<TxpLookupForm *>(w))
                Action(picker);
            else
                onPicker(Action);
        });
    }
    // Picks Key in the picker that opens next.
    void pickCourse(qint32 Key)
    {
        // Must be called before the click that opens the picker. It locates a row by key in
        // whatever list the picker shows, so it serves the training facilities as well as the
        // courses.
        onPicker([Key](TxpLookupForm *Picker) {
            Picker->DataSource()->LocateID(Key);
            Picker->SelectButtonClick();
        });
    }
    // Typed over in the line and left with Tab, as the user ends an entry.
    static void enter(QLineEdit *Line, const QString &Text)
    {
        // The window the user works in is the active one (a box before may
        // have taken that from it).
        Line->window()->activateWindow();
        // A fatal assertion in a helper leaves the helper only; the calling test goes on and will
        // usually fail at its next check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Line->window()));
        QTest::mouseClick(Line, Qt::LeftButton);
        ASSERT_TRUE(Line->hasFocus()) << Line->objectName().toStdString();
        xp::testing::typeIntoField(Line, Text);
        // Leaving the line is what ends the entry, so dependent fields are compared after this Tab
        // and not after the last typed character.
        QTest::keyClick(Line, Qt::Key_Tab);
    }
    // Typed over a cell in its editor and confirmed, as the user does: the
    // cell clicked, F2, the keys, Return.
    static void cell(TxpQDemandAttEditForm *f, int Row, int Column, const QString &Text)
    {
        QTableWidget *g = f->AttDisciplinesListBox;
        const QModelIndex at = g->model()->index(Row, Column);
        // The click needs a position inside the viewport, so the cell is scrolled into view before
        // its rectangle is taken.
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        ASSERT_EQ(g->currentIndex(), at);
        QTest::keyClick(g, Qt::Key_F2);
        QLineEdit *editor = nullptr;
        // An editor closed earlier may still be among the viewport's children, hidden and waiting
        // for deletion; the visible one is the editor just opened.
        for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        xp::testing::typeOver(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The closed editor goes.
        QApplication::processEvents();
        // processEvents() does not carry out deleteLater() requests made at this level, so they
        // are sent explicitly. Otherwise closed editors would pile up from one cell to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The columns are title, weeks, days and volume: "Госэкзамен/1/3/2.25" is 1 week 3 days and
    // 2.25 credits.
    static QString gridRow(TxpQDemandAttEditForm *f, int Row)
    {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << f->AttDisciplinesListBox->item(Row, c)->text();
        return out.join(u'/');
    }
    // The bar separates the places because the array values contain commas. The three places after
    // the discipline list are its weeks, volumes and hours; a "-" marks an array that is null.
    QString attRow(qint32 Key)
    {
        return work(QStringLiteral("select concat_ws('|', attestat_type_id, tlid, weeks, trim_scale(laborcontent::numeric), hours, "
                                   "coalesce(att_disciplines::text, '-'), coalesce(dis_weeks::text, '-'), "
                                   "coalesce(dis_labour::text, '-'), coalesce(dis_hours::text, '-')) from tmp_q_att where "
                                   "q_attestat_id = %1")
                        .arg(Key));
    }
    // Created by open() in SetUp and used as the owner argument of the row dialogs.
    TxpQualifDemandEditForm *m_demand = nullptr;
    // Hides the base class's recorder of the same name. It holds at most one form, as both opening
    // helpers clear it first.
    std::vector<TxpEditFormRef> m_dialogs;
};

// Negative keys keep unsaved rows apart from the stored ones, which are positive. Two rows are
// added in turn, so the first must get -1 and the second -2.
TEST_F(ItemDialogs, NewRowsTakeTheNextNegativeKeyAndAnEditedRowKeepsItsOwn)
{
    const struct
    {
        const char *table, *key, *values;
        qint32 stored;
    } cases[] = {{"tmp_q_tsu", "q_tsu_id", "cid, labour_intensity", 14761},
                 {"tmp_q_req", "q_req_id", "cid, labour_intensity", 14781},
                 {"tmp_q_ovp", "q_ovp_id", "cid, labour_intensity, hours", 14771}};
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString key = QString::fromLatin1(c.key);
        // Sorted by key, so the newest row comes first: -2, then -1, then the rows that were there
        // before.
        auto rows = [&] {
            return work(QStringLiteral("select string_agg(concat_ws('/', %1, %2), ';' order by %1) from %3")
                            .arg(key, QString::fromLatin1(c.values), table));
        };
        const QString before = rows();
        for (int n = 0; n < 2; ++n) {
            TxpEditForm *f = nullptr;
            QDoubleSpinBox *volume = nullptr;
            TqdmButtonEdit *picker = nullptr;
            if (table == QLatin1String("tmp_q_ovp")) {
                auto *o = dialog<TxpQDemandOVPEditForm>(c.table, c.key, 0, {});
                f = o, volume = o ? o->RxDBlaborcontentEdit : nullptr, picker = o ? o->qdmBtDiscipline : nullptr;
            } else {
                // The competence form derives from the TSU form, so one pointer type serves both,
                // and the stored row of either table can be opened below as the TSU form.
                auto *t = table == QLatin1String("tmp_q_req") ? dialog<TxpQDemandCompEditForm>(c.table, c.key, 0, {})
                                                              : dialog<TxpQDemandTSUEditForm>(c.table, c.key, 0, {});
                f = t, volume = t ? t->RxDBlaborcontentEdit : nullptr, picker = t ? t->qdmBtDiscipline : nullptr;
            }
            ASSERT_TRUE(f) << c.table;
            picker->ShowValueOf(14583 + n);
            // 2.5 credits also fill the hours of an OVP row: 2.5 × 36 = 90, although no unit was
            // passed. The other two tables have no hours to compare.
            volume->setValue(2.5);
            save(f);
            EXPECT_TRUE(f->Accepted) << c.table;
            // An accepted save is not repeated by a second click.
            save(f);
        }
        const QString expectTail = table == QLatin1String("tmp_q_ovp") ? QStringLiteral("/2.5/90") : QStringLiteral("/2.5");
        EXPECT_EQ(rows(), QStringLiteral("-2/14584") + expectTail + u';' + QStringLiteral("-1/14583") + expectTail + u';' + before)
            << c.table;
        // Editing a stored row keeps its key.
        TxpEditForm *g = table == QLatin1String("tmp_q_ovp")
                             ? static_cast<TxpEditForm *>(dialog<TxpQDemandOVPEditForm>(c.table, c.key, c.stored, {}))
                             : static_cast<TxpEditForm *>(dialog<TxpQDemandTSUEditForm>(c.table, c.key, c.stored, {}));
        ASSERT_TRUE(g);
        save(g);
        EXPECT_EQ(work(QStringLiteral("select count(*) from %1 where %2 = %3").arg(table, key).arg(c.stored)),
                  QStringLiteral("1"));
        // The table held at least the stored row, so splitting the earlier text gives its true row
        // count. The two new rows make the difference; the edit must have neither copied nor
        // removed anything.
        EXPECT_EQ(work(QStringLiteral("select count(*) from %1").arg(table)), QString::number(before.split(u';').size() + 2));
    }
}

// A refused save must leave the dialog usable and use up no key: the row that is accepted
// afterwards still gets -1.
TEST_F(ItemDialogs, AMissingDisciplineIsRefusedAndTheButtonWorksAgain)
{
    auto *f = dialog<TxpQDemandTSUEditForm>("tmp_q_tsu", "q_tsu_id", 0, {});
    ASSERT_TRUE(f);
    const qsizetype mark = m_boxes->seen().size();
    // The press is arranged before save(), because the message opens inside the click.
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    EXPECT_FALSE(f->Accepted);
    EXPECT_FALSE(f->Valid());
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Укажите дисциплину.")});
    f->qdmBtDiscipline->ShowValueOf(14581);
    f->RxDBlaborcontentEdit->setValue(4);
    save(f);
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(work(QStringLiteral("select concat_ws('/', cid, labour_intensity) from tmp_q_tsu where q_tsu_id = -1")),
              QStringLiteral("14581/4"));
}

// The dialogs treat the same parameters differently: the TSU picker keeps to the allowed courses,
// the competence picker ignores them, and the OVP picker also leaves out the courses already
// added.
TEST_F(ItemDialogs, ThePickersOfferTheAllowedCoursesOnly)
{
    const QString all = work(QStringLiteral("select string_agg(cid::text, ',' order by cid) from courses"));
    // What is not an integer in a text parameter is dropped.
    const QString allowed = QStringLiteral("14583, 14581,x) or (1=1");
    auto *tsu = dialog<TxpQDemandTSUEditForm>("tmp_q_tsu", "q_tsu_id", 0, {2, 3, 0, allowed, QString()});
    ASSERT_TRUE(tsu);
    EXPECT_EQ(offered(tsu->qdmBtDiscipline), QStringLiteral("14581,14583"));
    auto *tsuAll = dialog<TxpQDemandTSUEditForm>("tmp_q_tsu", "q_tsu_id", 0, {});
    ASSERT_TRUE(tsuAll);
    EXPECT_EQ(offered(tsuAll->qdmBtDiscipline), all);
    auto *comp = dialog<TxpQDemandCompEditForm>("tmp_q_req", "q_req_id", 0, {2, 3, 0, allowed, QString()});
    ASSERT_TRUE(comp);
    EXPECT_EQ(offered(comp->qdmBtDiscipline), all);
    auto *ovp = dialog<TxpQDemandOVPEditForm>("tmp_q_ovp", "q_ovp_id", 0, {2, 3, 0, allowed, QStringLiteral("14583")});
    ASSERT_TRUE(ovp);
    EXPECT_TRUE(ovp->cxOnlyPlan->isChecked());
    // Of the allowed 14581 and 14583, the latter is already added, so one course is left.
    EXPECT_EQ(offered(ovp->qdmBtDiscipline), QStringLiteral("14581"));
    // Clearing the box lifts the restriction to allowed courses, but the added course 14583 stays
    // excluded.
    ovp->cxOnlyPlan->setChecked(false);
    EXPECT_EQ(offered(ovp->qdmBtDiscipline), work(QStringLiteral("select string_agg(cid::text, ',' order by cid) from courses "
                                                                  "where cid <> 14583")));
    // A practice: the allowed courses, else those of the demand's disciplines, in a block of practices.
    auto *practice = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {2, 3, 0, allowed, QString()});
    ASSERT_TRUE(practice);
    // Both conditions apply together: neither allowed course lies in a block of practices, so
    // nothing is offered instead of the filter being relaxed.
    EXPECT_EQ(offered(practice->qdmBtDiscipline), QString());
    auto *practiceOwn = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {});
    ASSERT_TRUE(practiceOwn);
    EXPECT_EQ(offered(practiceOwn->qdmBtDiscipline), QStringLiteral("14584"));
}

TEST_F(ItemDialogs, OVPHoursFollowTheCreditsAndTheUnitCapsThem)
{
    const struct
    {
        int level, unit;
        bool creditsShown;
        double maximum, credits;
        int hours;
    } cases[] = {{2, 36, true, 910.2, 2.5, 90}, {2, 30, true, 1092.24, 1.15, 34}, {2, 0, true, 910.2, 0.5, 18},
                 {1, 36, false, 910.2, 1, 36}};
    for (const auto &c : cases) {
        auto *f = dialog<TxpQDemandOVPEditForm>("tmp_q_ovp", "q_ovp_id", 0, {c.level, 3, c.unit, QString(), QString()});
        ASSERT_TRUE(f);
        EXPECT_EQ(f->RxDBlaborcontentEdit->isVisible(), c.creditsShown) << c.unit;
        EXPECT_EQ(f->cxLabel1->isVisible(), c.creditsShown);
        EXPECT_TRUE(f->edtHours->isVisible());
        EXPECT_DOUBLE_EQ(f->RxDBlaborcontentEdit->maximum(), c.maximum) << c.unit;
        // At level 1 the credits field is hidden, yet it still drives the hours: 1 credit gives
        // 36. The hidden field therefore has to stay connected.
        f->RxDBlaborcontentEdit->setValue(c.credits);
        EXPECT_EQ(f->edtHours->value(), c.hours) << c.unit;
    }
}

TEST_F(ItemDialogs, PracticeDurationsGiveCreditsAndHours)
{
    const struct
    {
        int level, fgoslevel, weeks, days;
        double shown;
        const char *stored; // laborcontent/hours after the save
    } cases[] = {{2, 3, 2, 3, 3.75, "3.75/135"}, {1, 3, 2, 3, 135, "3.75/135"}, {1, 5, 2, 3, 90, "2.5/90"}};
    int n = 0;
    for (const auto &c : cases) {
        auto *f = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {c.level, c.fgoslevel, 0, QString(), QString()});
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cxLabel1->text(), c.level == 2 ? QStringLiteral("Трудоемкость (ЗЕ)") : QStringLiteral("Трудоемкость (часов)"));
        SelectComboByKey(f->cxCBxPracticeType, 14901);
        SelectComboByKey(f->cxCbxTermsEdYears, 14912);
        f->qdmBtDiscipline->ShowValueOf(14584);
        f->edtWeeks->setValue(c.weeks);
        f->edtDays->setValue(c.days);
        EXPECT_DOUBLE_EQ(f->FWeeks, 2.5);
        EXPECT_DOUBLE_EQ(f->edtDuration->value(), c.shown) << c.level << c.fgoslevel;
        save(f);
        ASSERT_TRUE(f->Accepted) << c.level << c.fgoslevel;
        // New rows take the keys -1, -2 and -3, so counting down follows the row just saved. The
        // first of them is reused after the loop.
        --n;
        EXPECT_EQ(work(QStringLiteral("select concat_ws('/', trim_scale(laborcontent::numeric), hours, practice_type, tlid, cid, "
                                      "weeks_duration, coalesce(study_place, 'null')) from tmp_q_pract where q_practice_id = %1")
                           .arg(n)),
                  QString::fromLatin1(c.stored) + QStringLiteral("/14901/14912/14584/2.5/null"));
    }
    // A stored 2.9999 weeks reads as 3 weeks and no day.
    ASSERT_TRUE(work(QStringLiteral("update tmp_q_pract set weeks_duration = 2.9999, study_place = 'Полигон' where "
                                    "q_practice_id = -1 returning 1")) == QStringLiteral("1"));
    auto *g = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", -1, {2, 3, 0, QString(), QString()});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->edtWeeks->value(), 3);
    EXPECT_EQ(g->edtDays->value(), 0);
    EXPECT_EQ(g->cxCBxPracticeType->currentText(), QStringLiteral("Учебная практика"));
    EXPECT_EQ(g->cxDBEdtStudyPlace->text(), QStringLiteral("Полигон"));
    // Still the stored 3.75, although 3 weeks would give 4.5 credits: opening a row must not
    // recalculate its volume from the rounded duration.
    EXPECT_DOUBLE_EQ(g->edtDuration->value(), 3.75);
    // Both edits at 0: the volume is cleared.
    g->edtWeeks->setValue(0);
    g->edtDays->setValue(0);
    EXPECT_DOUBLE_EQ(g->edtDuration->value(), 0);
    // The fields become null rather than 0, so "no volume" remains distinguishable from a value
    // entered.
    EXPECT_TRUE(g->Table->FieldByName(u"hours")->IsNull());
    EXPECT_TRUE(g->Table->FieldByName(u"laborcontent")->IsNull());
}

// Each case leaves one requirement unmet and expects exactly one message. The last two differ in
// level alone, which changes the unit named in the text.
TEST_F(ItemDialogs, PracticeValidationRefusesInItsOrder)
{
    const struct
    {
        bool kind, course, term;
        int weeks;
        double volume;
        int level;
        const char *message;
    } cases[] = {
        {false, true, true, 1, 1, 2, "Укажите вид практики."},
        {true, false, true, 1, 1, 2, "Укажите дисциплину."},
        {true, true, false, 1, 1, 2, "Укажите семестр."},
        {true, true, true, 0, 1, 2, "Продолжительность (недель, дней) должна быть больше нуля."},
        {true, true, true, 1, 0, 2, "Трудоемкость (З.Е.) должна быть больше нуля."},
        {true, true, true, 1, 0, 1, "Трудоемкость (часов) должна быть больше нуля."},
    };
    for (const auto &c : cases) {
        auto *f = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {c.level, 3, 0, QString(), QString()});
        ASSERT_TRUE(f);
        if (c.kind)
            SelectComboByKey(f->cxCBxPracticeType, 14902);
        if (c.course)
            f->qdmBtDiscipline->ShowValueOf(14584);
        if (c.term)
            SelectComboByKey(f->cxCbxTermsEdYears, 14911);
        f->edtWeeks->setValue(c.weeks);
        // Set after the weeks, because a change of the duration recalculates the volume and would
        // overwrite the value under test.
        f->edtDuration->setValue(c.volume);
        const qsizetype mark = m_boxes->seen().size();
        m_boxes->press(QStringLiteral("Ок"));
        save(f);
        EXPECT_FALSE(f->Accepted) << c.message;
        EXPECT_EQ(seenSince(mark), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_pract where q_practice_id < 0")), QStringLiteral("0"));
}

// Row 14711 has 2 credits and 72 hours in total. With one part the dialog copies the total into it
// and locks the fields; with two parts the user's split has to add up to the total.
TEST_F(ItemDialogs, ARequirementRowOfOnePartHasThatPartEqualToItsTotal)
{
    const struct
    {
        int part;
        bool editable;
        const char *row;
    } cases[] = {{0, false, "14581/2/72/2/72/-/-"}, {1, false, "14581/2/72/-/-/2/72"}, {2, true, "14581/2/72/-/-/-/-"}};
    for (const auto &c : cases) {
        // Clears the parts saved by the previous case, so that the expected values can come only
        // from the current one.
        dm().ExecuteSQL(QStringLiteral("update tmp_q_dd3 set base_labour = null, base_hours = null, var_labour = null, "
                                       "var_hours = null where q_discipline_id = 14711"));
        TxpQDemandDisciplines3EditForm *f = requirement(14711, c.part, 2);
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->qdmBtDiscipline->BtnVisible()) << "the entry is fixed by the caller";
        EXPECT_EQ(f->edtLabourBase->isEnabled(), c.editable);
        EXPECT_EQ(f->edtHoursVar->isEnabled(), c.editable);
        EXPECT_EQ(f->edtLabourTotal->text(), QStringLiteral("2"));
        EXPECT_EQ(f->edtHoursTotal->text(), QStringLiteral("72"));
        if (c.part == 2) {
            // Split in both parts unfilled: they do not add up.
            m_boxes->press(QStringLiteral("Ок"));
            save(f);
            EXPECT_FALSE(f->Accepted);
            // Both decimal signs are accepted, the point here and the comma in the next entry. 1.5
            // and 0.5 credits make 54 and 18 hours, which add up to the 2 credits and 72 hours of
            // the total, so the next save succeeds.
            enter(f->edtLabourBase, QStringLiteral("1.5"));
            enter(f->edtLabourVar, QStringLiteral("0,5"));
            EXPECT_EQ(f->edtHoursBase->text(), QStringLiteral("54"));
            EXPECT_EQ(f->edtHoursVar->text(), QStringLiteral("18"));
        }
        save(f);
        ASSERT_TRUE(f->Accepted) << c.part;
        EXPECT_EQ(requirementRow(14711), c.part == 2 ? QStringLiteral("14581/2/72/1.5/54/0.5/18") : QString::fromLatin1(c.row));
    }
}

// The level decides which unit is typed and which one is derived. The first form is closed without
// saving, so its entries do not reach the second one.
TEST_F(ItemDialogs, TheOtherUnitOfAPartFollowsTheEditedOne)
{
    // Credits: 2.5 give 90 hours, 0 clears the hours.
    TxpQDemandDisciplines3EditForm *f = requirement(14713, 2, 2);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtLabourBase->isVisible());
    enter(f->edtLabourBase, QStringLiteral("2.5"));
    EXPECT_EQ(f->edtHoursBase->text(), QStringLiteral("90"));
    enter(f->edtLabourBase, QStringLiteral("0"));
    EXPECT_EQ(f->edtHoursBase->text(), QString());
    // Hours: 100 and 8 of 108 at 36 an unit; the credits follow the hours on save.
    TxpQDemandDisciplines3EditForm *g = requirement(14713, 2, 1);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->edtLabourBase->isVisible());
    EXPECT_FALSE(g->lblZEBase->isVisible());
    EXPECT_TRUE(g->edtHoursBase->isVisible());
    enter(g->edtHoursBase, QStringLiteral("100"));
    // 100 / 36 is 2.7778 and shows as 2.78. The stored value is checked to four places below,
    // because saving the rounded text would mean 100.08 hours and the parts would no longer add up
    // to 3 credits.
    EXPECT_EQ(g->edtLabourBase->text(), QStringLiteral("2.78"));
    enter(g->edtHoursVar, QStringLiteral("8"));
    save(g);
    ASSERT_TRUE(g->Accepted);
    EXPECT_EQ(work(QStringLiteral("select concat_ws('/', round(labour_intensity::numeric, 4), hours, round(base_labour::numeric, 4), "
                                  "base_hours, round(var_labour::numeric, 4), var_hours) from tmp_q_dd3 where q_discipline_id = 14713")),
              QStringLiteral("3.0000/108/2.7778/100/0.2222/8"));
}

// A course may occur once among the requirement rows. Course 14581 belongs to row 14711, so a new
// row with it is refused, while saving 14711 itself must not be taken for a duplicate.
TEST_F(ItemDialogs, ADisciplineOfAnotherRequirementRowIsRefused)
{
    m_demand->ReloadDisciplines3();
    const QString before = work(QStringLiteral("select count(*) from tmp_q_dd3"));
    // A new row of a course another row holds.
    TxpQDemandDisciplines3EditForm *f = requirement(0, 0, 2, 14581);
    ASSERT_TRUE(f);
    // The mark is taken after the form is open, so windows shown during opening do not count.
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    EXPECT_FALSE(f->Accepted);
    EXPECT_FALSE(f->Valid());
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Дисциплина уже присутствует для данного требования.")});
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_dd3")), before);
    // A course no row holds: a new row below every negative key of both tables.
    const int lowest = qMin(work(QStringLiteral("select coalesce(min(q_discipline_id), 0) from tmp_q_dis3 where q_discipline_id < 0")).toInt(),
                            work(QStringLiteral("select coalesce(min(q_discipline_id), 0) from tmp_q_dd3 where q_discipline_id < 0")).toInt());
    TxpQDemandDisciplines3EditForm *g = requirement(0, 0, 2, 14587);
    ASSERT_TRUE(g);
    save(g);
    ASSERT_TRUE(g->Accepted);
    // The two tables share one range of negative keys. The new key is one below the lower of their
    // minimums; with no negative key in either, the lowest counts as 0 and the new key is -1.
    EXPECT_EQ(work(QStringLiteral("select q_discipline_id from tmp_q_dd3 where cid = 14587")), QString::number(lowest - 1));
    // The row itself does not count.
    TxpQDemandDisciplines3EditForm *h = requirement(14711, 0, 2);
    ASSERT_TRUE(h);
    save(h);
    EXPECT_TRUE(h->Accepted);
}

// With disciplines in the list, the total weeks, days and volume are sums over its rows. The
// arrays keep the order in which the courses were added, 14584 before 14581.
TEST_F(ItemDialogs, AttestationDisciplinesGiveTheTotalsAndTheArrays)
{
    auto *f = dialog<TxpQDemandAttEditForm>("tmp_q_att", "q_attestat_id", 0, {});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtWeeks->isEnabled());
    pickCourse(14584);
    f->AddDisciplBt->click();
    pickCourse(14581);
    f->AddDisciplBt->click();
    ASSERT_EQ(f->AttDisciplinesListBox->rowCount(), 2);
    EXPECT_FALSE(f->edtWeeks->isEnabled()) << "with disciplines the totals only show the sums";
    EXPECT_FALSE(f->edtDuration->isEnabled());
    // 1 week 3 days are 2.25 credits.
    cell(f, 0, 1, QStringLiteral("1"));
    cell(f, 0, 2, QStringLiteral("3"));
    EXPECT_EQ(gridRow(f, 0), QStringLiteral("Госэкзамен/1/3/2.25"));
    // 1 week 4 days and 5 days: 2 weeks 3 days in all.
    cell(f, 0, 2, QStringLiteral("4"));
    cell(f, 1, 2, QStringLiteral("5"));
    cell(f, 1, 1, QStringLiteral("x"));
    EXPECT_EQ(gridRow(f, 1), QStringLiteral("Тактика/0/5/1.25"));
    EXPECT_EQ(f->edtWeeks->text(), QStringLiteral("2"));
    EXPECT_EQ(f->edtDays->text(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(f->edtDuration->value(), 3.75);
    // A volume below 0 or at the maximum becomes the maximum.
    cell(f, 1, 3, QStringLiteral("-1"));
    EXPECT_EQ(gridRow(f, 1), QStringLiteral("Тактика/0/5/15"));
    // Puts back the volume that 5 days give, so that the saved total is 2.5 + 1.25 = 3.75 credits.
    cell(f, 1, 3, QStringLiteral("1,25"));
    SelectComboByKey(f->cxDBLookupAttestatType, 14921);
    SelectComboByKey(f->cxDBLookupTermsList, 14912);
    save(f);
    ASSERT_TRUE(f->Accepted);
    // The arrays hold thousandths as integers: 10 days are 1.6667 weeks and become 1667, 5 days
    // become 833, and 2.5 and 1.25 credits become 2500 and 1250. At level 2 the array of hours
    // stays null, while the total is still stored as 3.75 × 36 = 135 hours.
    EXPECT_EQ(attRow(-1), QStringLiteral("14921|14912|2.5|3.75|135|{14584,14581}|{1667,833}|{2500,1250}|-"));
}

// Follows the change from totals derived from a discipline back to totals typed by hand.
TEST_F(ItemDialogs, AnAttestationWithoutItsDisciplinesKeepsNoArrays)
{
    auto *f = dialog<TxpQDemandAttEditForm>("tmp_q_att", "q_attestat_id", 14751, {});
    ASSERT_TRUE(f);
    ASSERT_EQ(f->AttDisciplinesListBox->rowCount(), 1);
    EXPECT_EQ(gridRow(f, 0), QStringLiteral("Госэкзамен/0/0/0"));
    SelectComboByKey(f->cxDBLookupAttestatType, 14922);
    SelectComboByKey(f->cxDBLookupTermsList, 14911);
    // The total is filled on purpose, so the refusal can come only from the discipline's own
    // missing volume.
    f->edtDuration->setValue(4);
    // A discipline without its volume is refused by its title.
    qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    EXPECT_FALSE(f->Accepted);
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Для дисциплины Госэкзамен не заполнена трудоёмкость.")});
    // Deleting the last discipline frees the totals; the arrays go on save.
    f->DeleteDisciplBt->click();
    EXPECT_EQ(f->AttDisciplinesListBox->rowCount(), 0);
    EXPECT_TRUE(f->edtWeeks->isEnabled());
    // 2 weeks give 3 credits, which replace the 4 set before; 3 × 36 = 108 hours are stored. The
    // three arrays and the discipline list must return to null, not remain with old values.
    enter(f->edtWeeks, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(f->edtDuration->value(), 3);
    save(f);
    ASSERT_TRUE(f->Accepted);
    EXPECT_EQ(attRow(14751), QStringLiteral("14922|14911|2|3|108|-|-|-|-"));
}

// A volume of 0 is refused. A duration worth more than the maximum is merely reported: 11 weeks
// would be 16.5 credits, but the volume itself is 15, so the row is saved after the message.
TEST_F(ItemDialogs, AttestationSaveChecksTheVolume)
{
    const struct
    {
        int level;
        const char *weeks;
        double volume;
        bool saved;
        const char *message;
    } cases[] = {
        {2, "1", 0, false, "Трудоемкость должна быть больше нуля."},
        // 16 weeks of 6 hours a day are more than the 540 hours: told, saved.
        {1, "16", 500, true, "Максимальное значение трудоемкости - 540 часов"},
        {2, "11", 15, true, "Максимальное значение трудоемкости - 15 З.Е."},
        {1, "2", 108, true, nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        auto *f = dialog<TxpQDemandAttEditForm>("tmp_q_att", "q_attestat_id", 0, {c.level, 3, 0, QString(), QString()});
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cxLabel1->text(), c.level == 2 ? QStringLiteral("Трудоемкость (ЗЕ)") : QStringLiteral("Трудоемкость (часов)"));
        SelectComboByKey(f->cxDBLookupAttestatType, 14921);
        SelectComboByKey(f->cxDBLookupTermsList, 14911);
        enter(f->edtWeeks, QString::fromLatin1(c.weeks));
        // Set after the weeks, as leaving the weeks field has already calculated a volume from
        // them.
        f->edtDuration->setValue(c.volume);
        const qsizetype mark = m_boxes->seen().size();
        // A press is arranged only where a box is due; the case without a message expects that
        // none appears.
        if (c.message)
            m_boxes->press(QStringLiteral("Ок"));
        save(f);
        EXPECT_EQ(f->Accepted, c.saved) << c.weeks;
        EXPECT_EQ(seenSince(mark), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.weeks;
        // Counts the accepted saves downwards; the final check requires as many new rows, so a
        // refused case must have written nothing.
        if (c.saved)
            --n;
    }
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_att where q_attestat_id < 0")), QString::number(-n));
}

// An excessive volume must stay visible as typed so that the user can see what was refused.
// Silently cutting it to the maximum would save a figure nobody entered.
TEST_F(ItemDialogs, AVolumeAboveTheMaximumIsShownAsItIsAndRefused)
{
    const struct
    {
        int level;
        bool disciplines;
        const char *typed;
        double shown;
        const char *message;
    } cases[] = {
        // Two disciplines of 10 credits each: 20 in all.
        {2, true, "10", 20, "Трудоемкость должна быть не больше 15"},
        {1, false, "600", 600, "Трудоемкость должна быть не больше 540"},
        {2, false, "16", 16, "Трудоемкость должна быть не больше 15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto *f = dialog<TxpQDemandAttEditForm>("tmp_q_att", "q_attestat_id", 0, {c.level, 3, 0, QString(), QString()});
        ASSERT_TRUE(f);
        f->activateWindow();
        SelectComboByKey(f->cxDBLookupAttestatType, 14921);
        SelectComboByKey(f->cxDBLookupTermsList, 14911);
        if (c.disciplines) {
            pickCourse(14584);
            QTest::mouseClick(f->AddDisciplBt, Qt::LeftButton);
            pickCourse(14581);
            QTest::mouseClick(f->AddDisciplBt, Qt::LeftButton);
            ASSERT_EQ(f->AttDisciplinesListBox->rowCount(), 2);
            // Each row stays below the 15 allowed, so neither is corrected on entry; only their
            // sum of 20 is too large.
            cell(f, 0, 3, QString::fromLatin1(c.typed));
            cell(f, 1, 3, QString::fromLatin1(c.typed));
        } else {
            // The value is typed instead of set, since a spin box cuts a value given to setValue()
            // to its maximum and could hide the case under test. Selecting the text first makes
            // the keys replace the old value.
            f->edtDuration->setFocus();
            f->edtDuration->selectAll();
            QTest::keyClicks(f->edtDuration, QString::fromLatin1(c.typed));
        }
        EXPECT_DOUBLE_EQ(f->edtDuration->value(), c.shown);
        const qsizetype mark = m_boxes->seen().size();
        m_boxes->press(QStringLiteral("Ок"));
        save(f);
        EXPECT_FALSE(f->Accepted);
        EXPECT_EQ(seenSince(mark), QStringList{QString::fromUtf8(c.message)});
    }
    // None of the refused cases may leave a row behind, even though their certificate and term
    // were filled.
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_att where q_attestat_id < 0")), QStringLiteral("0"));
}

// The first choice fills the empty place; a later one is added after a comma and does not replace
// it. A cancelled picker must change nothing, not even append a separator.
TEST_F(ItemDialogs, PickedStudyPlacesAreAppendedToThePlace)
{
    auto *f = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {});
    ASSERT_TRUE(f);
    QString caption;
    // The caption is taken while the picker is open and compared afterwards, because the action
    // closes the window by selecting.
    onPicker([&caption](TxpLookupForm *Picker) {
        caption = Picker->windowTitle();
        Picker->DataSource()->LocateID(14931);
        Picker->SelectButtonClick();
    });
    f->SpeedButton1->click();
    EXPECT_EQ(caption, QStringLiteral("Базы объектов УМБ"));
    EXPECT_EQ(f->cxDBEdtStudyPlace->text(), QStringLiteral("Полигон"));
    pickCourse(14932);
    f->SpeedButton1->click();
    EXPECT_EQ(f->cxDBEdtStudyPlace->text(), QStringLiteral("Полигон, Аэродром"));
    // Cancelled: the place stays.
    onPicker([](TxpLookupForm *Picker) { Picker->close(); });
    f->SpeedButton1->click();
    EXPECT_EQ(f->cxDBEdtStudyPlace->text(), QStringLiteral("Полигон, Аэродром"));
}

} // namespace
} // namespace qdtest


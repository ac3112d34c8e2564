// The small record forms of the personal files against the real data
// service: rewards and penalties, privileges of the personal file, the
// specialists' notes, the new language and the officials' duties.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Field.h"
#include "MemTable.h"
#include "PersonnelDBSpinEdit.h"
#include "messagesGUIunit.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxtreeeditors.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDutiesOfficialsEditFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLanguageEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpPenatlyEditFormUnit.h"
#include "xpPrivilegeEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpSpecNoteEditFormUnit.h"
#include "Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QPointer>

#include <functional>
#include <memory>
#include <set>

// Drives small record forms through their widgets against the test database and checks both what
// the form shows and what reaches the tables. Apart from the language form, which is built on the
// stack and judged by its result, a test opens its form by make or registered, fills it in and,
// where storing matters, calls save, which answers a stated number of message boxes and returns
// their texts. Rows are then read back with scalar, so form, rules and SQL are covered together.
// Opened forms live until TearDown, which destroys them before the access service and the form
// registry are withdrawn.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// 9721 is the learner (born 5 April 2003) with two family members; 9722 a
// working teacher with a post, 9723 a dismissed one, 9724 working but no
// teacher; 9729 the user. Terms: 9751 and 9752 in 2024, 9753 holds today.
const char *const RecordsFixture =
    "insert into people (mid, lastname, firstname, patronymic, login) values"
    " (9721, 'Лебедев', 'Артём', 'Игоревич', 'lebedev'), (9722, 'Воронин', 'Сергей', 'Павлович', 'voronin'),"
    " (9723, 'Зайцев', 'Иван', 'Петрович', 'zaitsev'), (9724, 'Носова', 'Ольга', 'Юрьевна', 'nosova'),"
    " (9729, 'Сидоров', 'Олег', 'Ильич', 'sidorov7');"
    "insert into teachers (mid, cid) values (9722, -1), (9723, -1), (9729, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, birthday) values"
    " (9821, 9721, 'Обучается', '2003-04-05'), (9822, 9722, 'Работает', '1975-02-02'),"
    " (9823, 9723, 'Уволен', '1970-03-03'), (9824, 9724, 'Работает', '1990-04-04'),"
    " (9829, 9729, 'Работает', '1972-05-05');"
    "insert into positions (pid, name, shortname) values (9761, 'Начальник курса', 'Нач. курса');"
    "insert into struct_divisions (sdid, divisionname, shortname) values (9771, 'Учебный отдел', 'УО');"
    "insert into division_personnel (sdid, positionid, mid, rate) values (9771, 9761, 9722, 100);"
    "insert into xp_personal_file_family (xp_fm_id, mid, relationship, lastname, firstname, patronymic) values"
    " (9781, 9721, 'Отец', 'Лебедев', 'Игорь', 'Николаевич'), (9782, 9721, 'Мать', 'Лебедева', 'Анна', 'Сергеевна');"
    "insert into c_privilege (code, name) values ('T1', 'Дети военнослужащих'), ('T2', 'Дети-сироты');"
    "insert into terms (trmid, title, term_begin, term_end) values"
    " (9752, '2 семестр', '01.02.2024', '30.06.2024'), (9751, '1 семестр', '01.09.2023', '31.01.2024'),"
    " (9753, 'Текущий', to_char(current_date - 10, 'dd.mm.yyyy'), to_char(current_date + 10, 'dd.mm.yyyy'));";

// GoogleTest builds a new object of this class for each test, so m_open and m_refs start empty;
// the access service, the registry and the user's Mid lie outside the object and are set anew in
// SetUp.
class RecordForms : public xp::testing::ModuleTest
{
protected:
    // The base SetUp comes first because db() is used right after it. If the fixture inserts fail,
    // the ASSERT ends SetUp, and GoogleTest skips the test body but still runs TearDown.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RecordsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is emptied before the module registers, so that registered finds its forms
        // by table and key among fresh entries.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
        // The signed-in user is 9729, the number later expected in midcreate, midchange and the
        // author of a note.
        xpApp().GetUserInfo()->Mid = 9729;
    }
    void TearDown() override
    {
        // A QPointer turns null when its form is deleted elsewhere, so such forms are skipped here
        // instead of being deleted twice.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                // Set before close(), since no ModalDriver is running here to answer a question
                // about unsaved input.
                f->CloseWithoutQuestion = true;
                f->close();
                delete f.data();
            }
        // The registered forms are let go while the access service and the registry are still in
        // place.
        m_refs.clear();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Objects handed to deleteLater are destroyed now; otherwise they would wait for an event
        // loop and could outlive the database set-up that the base TearDown ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Builds a form directly, without the registry. Set runs between construction and showing, so
    // values an opener hands over, such as PersonId or BirthDate, are present when ShowIfUnlocked
    // runs. Id 0 asks for a new record, a stored key for that record. The form has no parent, so
    // m_open must remember it for TearDown.
    template <class T> T *make(qint32 Id, const std::function<void(T *)> &Set = {})
    {
        auto *f = new T;
        m_open.append(f);
        f->ID = QVariant(Id);
        if (Set)
            Set(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets the events posted by showing run, so that the test meets the form after its first
        // layout.
        QCoreApplication::processEvents();
        return f;
    }
    // Opens a form the way the program does, by table and key through CreateEditForm, with the
    // same Set hook as make. Ownership stays with the reference, kept in m_refs instead of m_open.
    template <class T> T *registered(const char *Table, const char *Key, qint32 Id, const std::function<void(T *)> &Set = {})
    {
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), nullptr, QString(), Id);
        auto *f = qobject_cast<T *>(ref.get());
        // A null here means that no form was created or that it is of another class. ASSERT cannot
        // be used in a function that returns a value, hence EXPECT with an early return; the
        // callers assert on the pointer.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // The reference must outlive this call, or f would be left without the owner that keeps
        // its form.
        m_refs.push_back(std::move(ref));
        if (Set)
            Set(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        QCoreApplication::processEvents();
        return f;
    }
    // Saves, answering each box with "Ок"; the boxes' texts.
    QStringList save(TxpEditForm *f, int Boxes)
    {
        // The driver and its presses must be ready before the click, because a modal box holds up
        // SaveButtonClick until it is answered. With Boxes at 0 no answer is queued, and the
        // caller expects an empty list.
        xp::testing::ModalDriver d;
        for (int i = 0; i < Boxes; ++i)
            d.press(QStringLiteral("Ок"));
        f->SaveButtonClick();
        QStringList out;
        for (const auto &seen : d.seen())
            out << seen.text;
        return out;
    }
    // The ASSERT leaves only this helper: a failing statement is recorded as a fatal failure, yet
    // the calling test goes on.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    xp::TModuleRegistry m_modules;
    // SetUp hands out the address of this member, so TearDown has to withdraw it before the object
    // dies.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owns the forms opened by registered.
    std::vector<TxpEditFormRef> m_refs;
    // Tracks the forms made by make without owning them; TearDown deletes those still alive.
    QList<QPointer<TxpEditForm>> m_open;
};

// --- rewards and penalties ---------------------------------------------------------

TEST_F(RecordForms, ANewPenaltyStartsAsARewardWithTheKindsInTheirOrder)
{
    // The bound lies one second back so that a stamp cut to whole seconds still passes: opened at
    // 10:00:00.7 and kept as 10:00:00, it is not earlier than 09:59:59.7.
    const QDateTime before = xp::now().addSecs(-1);
    auto *f = make<TxpPenatlyEditForm>(0, [](TxpPenatlyEditForm *p) { p->PersonId = 9721; });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Table->FieldByName(u"IsPenalty")->AsString(), QStringLiteral("0"));
    EXPECT_EQ(f->Table->FieldByName(u"penremove")->AsString(), QStringLiteral("0"));
    EXPECT_EQ(f->Table->FieldByName(u"mid")->AsInteger(), 9721);
    EXPECT_GE(f->Table->FieldByName(u"DatePenatly")->AsDateTime(), before);
    // The date box takes no input in this state; the next test sets its dates through the table
    // field.
    EXPECT_FALSE(f->DatePenatlyEdit->isEnabled());
    // The count is asserted first because the checks below reach index 33, the last of 34.
    // Positions matter to the officers test too, which chooses kind 13 by its index.
    ASSERT_EQ(f->ReasonVidEdit->count(), 34);
    EXPECT_EQ(f->ReasonVidEdit->itemText(0), QStringLiteral("выговор"));
    EXPECT_EQ(f->ReasonVidEdit->itemText(13), QStringLiteral("снятие ранее примененного дисциплинарного взыскания"));
    EXPECT_EQ(f->ReasonVidEdit->itemText(26), QStringLiteral("награждение грамотой"));
    EXPECT_EQ(f->ReasonVidEdit->itemText(33), QStringLiteral("благодарственное письмо"));
    // The removal controls follow their box.
    EXPECT_TRUE(f->officerremoveedit->isHidden());
    // The first click shows the removal controls, the second hides them again. isHidden asks for
    // the widget's own flag, whatever the state of its parents.
    f->PenSetEdit->click();
    EXPECT_FALSE(f->officerremoveedit->isHidden());
    EXPECT_FALSE(f->DateRemoveEdit->isHidden());
    EXPECT_FALSE(f->lblDateRemove->isHidden());
    f->PenSetEdit->click();
    EXPECT_TRUE(f->lblOfficerRemove->isHidden());
}

// Each refused case breaks a single rule and names the box for it; the last breaks none and must
// be stored.
TEST_F(RecordForms, APenaltyIsRefusedInOrderAndOnTheBirthDateAccepted)
{
    // An invalid Date stands for a cleared field, an empty Box for a save that has to succeed
    // without a message.
    struct Case
    {
        const char *Name;
        QString Kind;
        QString Reason;
        QDateTime Date;
        QString Box;
    };
    // Midnight of the learner's birth date in the fixture. One day less, 4 April 2003, is refused,
    // while 5 April itself passes, so the rule is strictly "earlier than".
    const QDateTime born(QDate(2003, 4, 5), QTime(0, 0));
    const QList<Case> cases{
        {"no date", QStringLiteral("выговор"), QStringLiteral("Опоздание"), QDateTime(), QStringLiteral("Укажите дату.")},
        {"no kind", QString(), QStringLiteral("Опоздание"), born, QStringLiteral("Укажите вид.")},
        {"no basis", QStringLiteral("выговор"), QStringLiteral("  "), born, QStringLiteral("Укажите причину.")},
        {"before the birth", QStringLiteral("выговор"), QStringLiteral("Опоздание"), born.addDays(-1),
         QStringLiteral("Указана дата меньшая, чем дата рождения.")},
        {"on the birth date", QStringLiteral("выговор"), QStringLiteral("Опоздание"), born, QString()},
    };
    for (const Case &c : cases) {
        // The opener hands the file's birth date over.
        auto *f = make<TxpPenatlyEditForm>(0, [&born](TxpPenatlyEditForm *p) {
            p->PersonId = 9721;
            p->BirthDate = born.date();
        });
        ASSERT_TRUE(f);
        // An empty Kind matches no entry, so findText gives -1 and the box is left without a
        // choice.
        f->ReasonVidEdit->setCurrentIndex(f->ReasonVidEdit->findText(c.Kind));
        f->ReasonEdit->setPlainText(c.Reason);
        if (c.Date.isValid())
            f->Table->FieldByName(u"DatePenatly")->SetAsDateTime(c.Date);
        else
            f->Table->FieldByName(u"DatePenatly")->Clear();
        const QStringList boxes = save(f, c.Box.isEmpty() ? 0 : 1);
        EXPECT_EQ(boxes, c.Box.isEmpty() ? QStringList() : QStringList{c.Box}) << c.Name;
        EXPECT_EQ(f->LastSaveOK, c.Box.isEmpty()) << c.Name;
    }
    // Five forms were tried for the same person, and only the one dated on the birth date left a
    // row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_penalty where mid = 9721")),
              QStringLiteral("1"));
}

// Works on one record with two forms: f picks both officers and inserts the row, g loads it by its
// key and overtypes one of the names.
TEST_F(RecordForms, OfficersArePickedAmongWorkingTeachersAndStoredWithTheStamps)
{
    auto *f = make<TxpPenatlyEditForm>(0, [](TxpPenatlyEditForm *p) { p->PersonId = 9721; });
    ASSERT_TRUE(f);
    std::set<qint64> offered;
    QStringList columns;
    // Opens the picker from a button box and takes the row with key Choose. The picker runs inside
    // ButtonClick, so the steps are queued beforehand. The references captured by the callback
    // stay valid because ButtonClick returns after the picker has closed.
    const auto pick = [&](TqdmButtonEdit *Box, qint64 Choose) {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            xp::MemTable *t = picker->DataSource()->MemTable();
            offered.clear();
            columns.clear();
            const int id = t->indexOfField(QStringLiteral("mid"));
            for (int r = 0; r < t->recordCount(); ++r)
                offered.insert(t->value(r, id).toLongLong());
            for (int c = 0; c < t->fieldCount(); ++c)
                columns << t->column(c).DisplayLabel;
            // The row has to be located before SelectButtonClick, which takes over the current
            // one.
            picker->DataSource()->LocateID(qint32(Choose));
            picker->SelectButtonClick();
        });
        Box->ButtonClick();
    };
    pick(f->officersetedit, 9722);
    // The three people differ in one condition each: 9722 is a teacher and works, 9723 is a
    // teacher but dismissed, 9724 works but has no row in teachers.
    EXPECT_EQ(offered.count(9722), 1u);
    EXPECT_EQ(offered.count(9723), 0u) << "dismissed";
    EXPECT_EQ(offered.count(9724), 0u) << "no teacher";
    EXPECT_EQ(columns.join(u'|'), QStringLiteral("mid|Фамилия имя отчество|Должность|Подразделение"));
    EXPECT_EQ(f->officersetedit->Text(), QStringLiteral("Воронин Сергей Павлович"));
    EXPECT_EQ(f->Table->FieldByName(u"officerset")->AsInteger(), 9722);
    // The box for the removing officer is hidden until this one is ticked.
    f->PenSetEdit->click();
    pick(f->officerremoveedit, 9729);
    EXPECT_EQ(f->Table->FieldByName(u"officerremove")->AsInteger(), 9729);
    f->ReasonVidEdit->setCurrentIndex(13);
    f->ReasonEdit->setPlainText(QStringLiteral("Образцовое несение службы"));
    ASSERT_EQ(save(f, 0), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The form was opened with 0; after the insert ID holds the new key, needed to read the row
    // and to open it again.
    const qint32 id = f->ID.toInt();
    // concat_ws leaves out nulls together with their separator, so whochange is replaced by "-" to
    // keep its place. The creation time varies and is tested only for being set.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', officerset, officersettext, officerremove, officerremovetext,"
                                    " whocreate, midcreate, (whencreate is not null)::text, coalesce(whochange, '-'))"
                                    " from xp_personal_file_penalty where xp_pf_py = %1").arg(id)),
              QStringLiteral("9722|Воронин Сергей Павлович|9729|Сидоров Олег Ильич|Сидоров О.И.|9729|true|-"));

    // Stored keys stay on loading; typing a name by hand clears the removing one.
    auto *g = make<TxpPenatlyEditForm>(id, [](TxpPenatlyEditForm *p) { p->PersonId = 9721; });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->officersetedit->KeyValue(), 9722);
    EXPECT_EQ(g->officerremoveedit->KeyValue(), 9729);
    EXPECT_FALSE(g->officerremoveedit->isHidden());
    EXPECT_TRUE(g->officersetedit->ReadOnly());
    // Focus and selection come first so that the typed letter replaces the whole name; without the
    // selection it would be inserted into the old one.
    g->officerremoveedit->InnerEdit()->setFocus();
    g->officerremoveedit->InnerEdit()->selectAll();
    // A line edit inserts the event's text, so the key code may stay unknown. sendEvent delivers
    // at once, and the key can be checked on the next line.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ж"));
    QCoreApplication::sendEvent(g->officerremoveedit->InnerEdit(), &press);
    EXPECT_EQ(g->officerremoveedit->KeyValue(), 0);
    ASSERT_EQ(save(g, 0), QStringList());
    // The officer who set the penalty is untouched. The removing one is stored as 0 and not as
    // null, since concat_ws would have dropped a null, and the change stamps are now filled.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', officerset, officerremove, officerremovetext, whochange,"
                                    " midchange) from xp_personal_file_penalty where xp_pf_py = %1").arg(id)),
              QStringLiteral("9722|0|Ж|Сидоров О.И.|9729"));
}

// --- privileges of the personal file ------------------------------------------------

TEST_F(RecordForms, APrivilegeTakesOneCategoryForAFamilyMember)
{
    auto *f = make<TxpPrivilegeEditForm>(0, [](TxpPrivilegeEditForm *p) { p->PersonID = 9721; });
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->PrivilegeWhoEdit->isHidden());
    EXPECT_TRUE(f->cxTextWhoApplicant->isHidden());
    // Three entries: one with key 0 for no person, then the two relatives. Index 1 is 9781 and
    // index 2 is 9782, the key stored at the end.
    ASSERT_EQ(f->PrivilegeWhoEdit->count(), 3);
    EXPECT_EQ(f->PrivilegeWhoEdit->itemData(0).toLongLong(), 0);
    EXPECT_EQ(f->PrivilegeWhoEdit->itemText(1), QStringLiteral("Отец - Лебедев Игорь Николаевич"));
    // Finds the row by its code and ticks it with a real mouse click, so the grid's own handling
    // of ticks takes part in the test.
    const auto tick = [f](const QString &Code) {
        for (TcxTreeListNode *n = f->PrivGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(f->codecolumn->ItemIndex()).toString() == Code) {
                // A click inside the row's check box, as the user ticks it.
                const QRect cell = f->PrivGrid->CellRect(f->selcolumn->GridCol(), n->Row());
                // The viewport receives the mouse events of a scrolling grid, and the cell
                // rectangle is used in its coordinates.
                QTest::mouseClick(f->PrivGrid->viewport(), Qt::LeftButton, {},
                                  TBooleanCellEditor::CheckBoxRect(cell).center());
                EXPECT_TRUE(n->getValue(f->selcolumn->ItemIndex()).toBool()) << Code.toStdString();
            }
    };
    QStringList boxes = save(f, 1);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Укажите льготу.")});
    // focusWidget names the child that last took the focus in this form, even when the window is
    // not the active one.
    EXPECT_EQ(f->focusWidget(), f->PrivGrid);
    tick(QStringLiteral("T1"));
    // The second tick replaces the first: TickedNode returns "-" although T1 was ticked before it.
    tick(QStringLiteral("-"));
    EXPECT_EQ(f->TickedNode()->getValue(f->codecolumn->ItemIndex()).toString(), QStringLiteral("-"));
    // Entry 0 carries key 0, which counts as nobody chosen.
    f->PrivilegeWhoEdit->setCurrentIndex(0);
    boxes = save(f, 1);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Укажите на кого льгота.")});
    EXPECT_EQ(f->focusWidget(), f->PrivilegeWhoEdit);
    f->PrivilegeWhoEdit->setCurrentIndex(2);
    ASSERT_EQ(save(f, 0), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', privilegecode, privilegename, privilege_xp_fm_id)"
                                    " from xp_personal_file_privilege where mid = 9721")),
              QStringLiteral("-|нет|9782"));
}

// --- specialists' notes --------------------------------------------------------------

TEST_F(RecordForms, TheTermListShowsEachTermAndPreselectsByRecordParameterOrToday)
{
    // Set before the form is opened, because the label of the term box takes its text from here.
    xpApp().EduPeriod = QStringLiteral("Семестр");
    auto *f = registered<TxpSpecNoteEditForm>("personal_info", "piid", 0, [](TxpSpecNoteEditForm *n) { n->PersonId = 9721; });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lblTerm->text(), QStringLiteral("Семестр"));
    const int first = f->cbTerm->findData(QVariant(qint64(9751)));
    ASSERT_GE(first, 0);
    EXPECT_EQ(f->cbTerm->itemText(first), QStringLiteral("1 семестр (01.09.2023-31.01.2024)"));
    // The fixture inserts 9752 ahead of 9751, so the list is not simply in the order of insertion.
    EXPECT_LT(first, f->cbTerm->findData(QVariant(qint64(9752))));
    // Term 9753 runs from ten days before the current date to ten days after it, so today falls
    // inside it whenever the test runs.
    EXPECT_EQ(GetSelectedKey(f->cbTerm, 0), 9753) << "today's term";

    auto *p = registered<TxpSpecNoteEditForm>("personal_info", "piid", 0, [](TxpSpecNoteEditForm *n) {
        // A term given as a parameter wins over today's: 9752 is selected although 9753 holds
        // today.
        n->setParam(QStringLiteral("Триместр"), 9752);
    });
    ASSERT_TRUE(p);
    EXPECT_EQ(GetSelectedKey(p->cbTerm, 0), 9752);

    sql(QStringLiteral("insert into personal_info (piid, mid, section, content, content2, author, trmid) values"
                       " (9791, 9721, 'm321103', 'Адаптирован', 'Больше спорта', 9729, 9751)"));
    // For a stored note its own term 9751 is selected, not the one that holds today.
    auto *s = registered<TxpSpecNoteEditForm>("personal_info", "piid", 9791);
    ASSERT_TRUE(s);
    EXPECT_EQ(GetSelectedKey(s->cbTerm, 0), 9751);
    EXPECT_EQ(s->cbSection->currentText(), QStringLiteral("Раздел психолога"));
    EXPECT_EQ(s->mmContent->toPlainText(), QStringLiteral("Адаптирован"));
    EXPECT_EQ(s->mmContent2->toPlainText(), QStringLiteral("Больше спорта"));
}

TEST_F(RecordForms, ANoteOnADayInNoTermAndWithoutSectionIsRefusedAndStaysOpen)
{
    // The two terms that remain end in January and June 2024, so today falls in none and nothing
    // is preselected.
    sql(QStringLiteral("delete from terms where trmid = 9753"));
    auto *f = registered<TxpSpecNoteEditForm>("personal_info", "piid", 0, [](TxpSpecNoteEditForm *n) { n->PersonId = 9721; });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbTerm->currentIndex(), -1);
    f->mmContent->setPlainText(QStringLiteral("Рекомендован к поощрению"));
    f->cbSection->setCurrentIndex(3);
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Укажите триместр.")});
    // From here on one fault is mended and the next one made, so each refusal has a single cause;
    // a text of blanks counts as no text.
    SelectComboByKey(f->cbTerm, 9752);
    f->mmContent->setPlainText(QStringLiteral("   "));
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Укажите запись специалиста.")});
    f->mmContent->setPlainText(QStringLiteral("Рекомендован к поощрению"));
    f->cbSection->setCurrentIndex(-1);
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Укажите раздел.")});
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->mmContent->toPlainText(), QStringLiteral("Рекомендован к поощрению"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personal_info where mid = 9721")), QStringLiteral("0"));
    // The same form saves once the section is back, so earlier refusals leave it usable. Index 3
    // is stored as m321104, and the author is the signed-in user.
    f->cbSection->setCurrentIndex(3);
    ASSERT_EQ(save(f, 0), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mid, section, content, author, trmid, (modified is not null)::text)"
                                    " from personal_info where mid = 9721")),
              QStringLiteral("9721|m321104|Рекомендован к поощрению|9729|9752|true"));
}

// --- language and duties ---------------------------------------------------------------

TEST_F(RecordForms, ALanguageOfBlanksIsRefused)
{
    // Lives on the stack and is not tracked in m_open: it is destroyed when the test ends, before
    // TearDown. It is opened by show, so the test goes on and can click the button itself.
    TxpLanguageEditForm f;
    f.show();
    f.edLanguage->setText(QStringLiteral("   "));
    {
        // The driver lives only in this block; the second click below has none and must raise no
        // box.
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f.SaveButton->click();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().at(0).text, QStringLiteral("Укажите иностранный язык."));
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.focusWidget(), f.edLanguage);
    f.edLanguage->setText(QStringLiteral("Испанский"));
    f.SaveButton->click();
    EXPECT_EQ(f.result(), int(mrOk));
}

TEST_F(RecordForms, ANewDutyIsNumberedAfterTheHighest)
{
    // The table is emptied so that the first round really has no duties and expects number 1.
    sql(QStringLiteral("delete from duties_officials"));
    // The second round tells the highest number from the count: with 1, 2 and 7 stored the next is
    // 8, not 4 by counting and not the free 3.
    for (const auto &[rows, next] : std::vector<std::pair<QString, int>>{
             {QString(), 1}, {QStringLiteral("(1, 'Дежурный', 'Обход'), (2, 'Старшина', 'Порядок'), (7, 'Командир', 'Учёт')"), 8}}) {
        if (!rows.isEmpty())
            sql(QStringLiteral("insert into duties_officials (order_number, title, duty_text) values ") + rows);
        // The form is opened but not saved, so the first round adds no row and 7 stays the highest
        // number in the second.
        auto *f = registered<TxpDutiesOfficialsEditForm>("duties_officials", "id_duty", 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Table->FieldByName(u"order_number")->AsInteger(), next);
        EXPECT_EQ(f->edtOrderNumber->value(), next);
    }
}

TEST_F(RecordForms, ADutyNeedsATitleAndADescription)
{
    auto *f = registered<TxpDutiesOfficialsEditForm>("duties_officials", "id_duty", 0);
    ASSERT_TRUE(f);
    // Title and description are both missing here and only the title is asked for, so it is
    // checked first; one box ends the attempt.
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Задайте заголовок")});
    f->edtTitle->setText(QStringLiteral("Дежурный по курсу"));
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Задайте описание")});
    // Accepted stays false through both refusals and turns true with the save that succeeds.
    EXPECT_FALSE(f->Accepted);
    f->edtDutyText->setPlainText(QStringLiteral("Следит за порядком в расположении курса."));
    ASSERT_EQ(save(f, 0), QStringList());
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select duty_text from duties_officials where title = 'Дежурный по курсу'")),
              QStringLiteral("Следит за порядком в расположении курса."));
}

} // namespace

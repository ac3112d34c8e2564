// The order record against the real data service and PostgreSQL: its
// registration and folder paths, the presets of its openers, the layout by
// kind, the validation order, what a save writes, the older files, the rights
// and the specification line.
#include "ScienceFormFixture.h"

#include "Clock.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestLog.h"
#include "TypeText.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "LookupChoice.h"
#include "PickerChoice.h"
#include "xpLookupFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookFormUnit.h"
#include "xpOrderEditFormUnit.h"
#include "xpOrderSpecEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QApplication>

void registerScienceModule(xp::TModuleRegistry &Registry);

namespace {

// Three stored orders. 23210 has signatories, approvers, a division and old file columns. 23211 is
// of kind 5, with a specification line and three file rows. 23212 is a student order. The division
// key is the id with bit 268435456 set: 23201 | 268435456 = 268458657. Person 23203 has no
// personal file, and 23204 has two, one per position. The sequences are moved to 23300, so ids
// generated by a test start at 23301 and can't collide with the ids written here.
const char *const kOrdersSql = R"SQL(
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES (5, 'O', 'Приказы по основной деятельности');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (23201, 'Петров', 'Пётр', 'Ильич'), (23202, 'Сидорова', 'Анна', 'Олеговна'), (23203, 'Орлов', 'Игорь', 'Павлович'),
  (23204, 'Жуков', 'Олег', 'Романович');
INSERT INTO positions (pid, name) VALUES (23201, 'Преподаватель'), (23202, 'Доцент');
INSERT INTO struct_divisions (sdid, divisionname, shortname) VALUES (23201, 'Отдел кадров', 'ОК'), (23202, 'Учебный отдел', 'УО');
INSERT INTO xp_personal_file (mid, workstatus, "Position") VALUES
  (23201, 'Работает', 23201), (23202, 'Работает', 23201), (23204, 'Работает', 23201), (23204, 'Работает', 23202);
INSERT INTO division_personnel (sdid, positionid, mid) VALUES
  (23201, 23201, 23201), (23201, 23201, 23202), (23201, 23201, 23204), (23201, 23202, 23204);
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_sub_type, order_state, signatory1,
                    signatory2, signatory3, nir_name, nir_instructor_id, idfaculty, order_file, ord_init_mid)
VALUES (23210, 'O', '15-к', '2026-10-01', 29, (SELECT order_sub_type FROM order_sub_type WHERE code = '24'), true,
        23201, 23202, 23204, 'Начальника института', 5, 3, 'old.txt', 23201),
       (23211, 'O', '7', '2026-10-02', 5, NULL, true, NULL, NULL, NULL, 'Начальника института', NULL, NULL, NULL, NULL),
       (23212, 'O', '8-у', '2026-10-03', (SELECT order_type_id FROM order_types WHERE order_type = 'Приказы по обучающимся'),
        NULL, true, NULL, NULL, NULL, 'Начальника института', NULL, NULL, NULL, NULL);
INSERT INTO order_people (order_people, idorder, mid) VALUES (23201, 23210, 23201), (23202, 23210, 23203), (23203, 23210, 23204);
INSERT INTO l_order_division (f_order, f_sdid) VALUES (23210, 23201 | 268435456);
INSERT INTO order_spec (idorderspec, idorder, idorderspectype, name) VALUES (23201, 23211, 1, 'Строка'), (23202, 23212, 1, 'Зачислить');
INSERT INTO order_spec2mid (idorderspec, mid) VALUES (23201, 23201);
INSERT INTO order_file (idorder, filename) VALUES (23211, 'Приказ 7.txt'), (23211, '..\evil.txt'), (23211, 'нет в хранилище.txt');
INSERT INTO groupuser_transfer (mid, xp_status, prikaz, order_id) VALUES
  (23203, 7, '300-у', 0), (23203, 11, '301-у', 0), (23203, 1, '302-у', 0), (23203, 9, '15-к', 0), (23203, 7, '', 0),
  (23203, 1, '302-у', 23211);
SELECT setval('orders_idorder_seq', 23300);
SELECT setval(pg_get_serial_sequence('order_spec', 'idorderspec'), 23300);
)SQL";

} // namespace

// Shares one seeded set of orders between the tests and adds helpers that open a record, write its
// fields and save it. Several tests compare exact row ids and column values from the script, so a
// change to a seeded row has to be followed through all of them.
class OrderEditForm : public ScienceFormTest
{
protected:
    // The base set-up comes first, because the script is run through the db() connection. An error
    // text from the server fails the set-up here and is printed, instead of showing up later as
    // odd results in single tests.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kOrdersSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Id 0 opens a new record and any other id a stored one. Owner is the object from whose
    // properties a new order takes its presets; most tests leave it null.
    TOrderEditForm *open(qint32 Id, QObject *Owner = nullptr)
    {
        return openForm<TOrderEditForm>("orders", "idorder", QStringLiteral("O"), Id, Owner);
    }
    // Writes a field the way a choice in the form would: the value goes into the table, then the
    // form's change handlers are called directly, so that what depends on the kind or sub-kind is
    // refreshed. A null QVariant clears the field instead of writing a value.
    static void set(TOrderEditForm *f, const char *Name, const QVariant &Value)
    {
        // Edit is called only from the browse state, so a record that is already being edited or
        // inserted keeps its state and the values set so far.
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        if (Value.isNull())
            v->Clear();
        else
            v->SetAsVariant(Value);
        if (QLatin1String(Name) == QLatin1String("order_type_id"))
            f->cxDBLookupCBxDocTypePropertiesChange();
        // The sub-kind has two handlers, and both are run, the change first and the finished value
        // second. A test that sets the field without them would see the layout and the number list
        // of the previous sub-kind.
        if (QLatin1String(Name) == QLatin1String("order_sub_type")) {
            f->edtOrderSubTypePropertiesChange();
            f->edtOrderSubTypePropertiesEditValueChanged();
        }
    }
    // Queues one press per expected window, in the order given, and hands back the texts of the
    // windows shown. An empty Presses with an empty result therefore means that the save went
    // through without asking or refusing anything.
    static QStringList save(TOrderEditForm *f, const QStringList &Presses)
    {
        return ScienceFormTest::save(f, [&Presses](xp::testing::ModalDriver &Driver) {
            for (const QString &p : Presses)
                Driver.press(p);
        });
    }
    // Finds the sub-kind's id by a condition on its code or name, so the tests don't depend on how
    // the reference rows are numbered. Where is pasted into the statement as it stands and may
    // hold Cyrillic, hence fromUtf8.
    QString subKind(const char *Where) { return scalar(QStringLiteral("select order_sub_type from order_sub_type where ") + QString::fromUtf8(Where)); }
};

TEST_F(OrderEditForm, TheRegistryGivesTheOrderRecordAndItsFoldersLeadBackToIt)
{
    TOrderEditForm *f = open(23211);
    ASSERT_TRUE(f);
    // A path gives an id only with the "orders" folder, a numeric second part and the closing
    // backslash. Without that backslash "orders\12" gives 0, as do a non-numeric part and another
    // folder.
    const std::pair<const char *, int> paths[] = {
        {"orders\\12\\", 12}, {"orders\\12", 0}, {"orders\\x\\", 0}, {"Publication\\12\\", 0}};
    for (const auto &[path, id] : paths)
        EXPECT_EQ(TOrderEditForm::MatchRecordPath(QString::fromLatin1(path)), id) << path;
}

// Opens a new order once per kind of opener and checks the kind, sub-kind, divisions and defaults
// it starts with. The presets travel as dynamic properties, either on the list that owns the
// record or one step further up, on the parent of the picker that owns it.
TEST_F(OrderEditForm, ANewOrderTakesThePresetsOfItsOpener)
{
    // List selects where the properties are put; SubKind and Divisions are compared as text, with
    // an empty string for a field that must stay blank. What only labels a failure.
    struct Case
    {
        const char *What;
        QVariantMap Props;
        bool List;
        int Kind;
        QString SubKind;
        QString Divisions;
        QString DivisionText;
    };
    // A filter gives its kind directly, while a movement code or a sub-kind name leads to both the
    // sub-kind and the kind it belongs to. The text "22', '21" carries two codes, so kind 29 is
    // set but no single sub-kind. The last case passes no division at all and still expects "0",
    // the same as an explicit 0 for the institution.
    const Case cases[] = {
        {"list", {{"OrderKindFilter", 5}, {"OrderDivisionFilter", QStringLiteral("536870913")}}, true, 5, QString(),
         QStringLiteral("536870913"), QString()},
        {"movement 21", {{"OrderMovementCode", QStringLiteral("21")}}, false, 29, subKind("order_type_id = 29 and code = '21'"),
         QString(), QString()},
        {"movement 22', '21", {{"OrderMovementCode", QStringLiteral("22', '21")}}, false, 29, QString(), QString(), QString()},
        {"new year", {{"OrderSubTypeName", QStringLiteral("о выпуске")}, {"OrderDivision", 23201 | 268435456}}, false, 3,
         subKind("order_type_id = 3 and name = 'о выпуске'"), QString::number(23201 | 268435456), QStringLiteral("Отдел кадров")},
        {"new year, institution", {{"OrderSubTypeName", QStringLiteral("о выпуске")}, {"OrderDivision", 0}}, false, 3,
         subKind("order_type_id = 3 and name = 'о выпуске'"), QStringLiteral("0"), QString()},
        {"group card", {{"OrderSubType", subKind("order_type_id = 3 and name = 'о приеме'").toInt()}}, false, 3,
         subKind("order_type_id = 3 and name = 'о приеме'"), QStringLiteral("0"), QString()},
    };
    for (const Case &c : cases) {
        // Declared before the picker that becomes its child. Locals are destroyed in reverse
        // order, so the picker goes first and leaves its parent's list of children; the other way
        // round, the parent and the unique_ptr would both delete it.
        QObject outer;
        for (auto it = c.Props.begin(); it != c.Props.end(); ++it)
            outer.setProperty(it.key().toLatin1(), it.value());
        std::unique_ptr<TxpLookForm> list;
        std::unique_ptr<TxpForm> picker;
        QObject *owner = nullptr;
        if (c.List) {
            list = std::make_unique<TxpLookForm>();
            for (auto it = c.Props.begin(); it != c.Props.end(); ++it)
                list->setProperty(it.key().toLatin1(), it.value());
            // Only the list case sets a status filter, yet the status checked below is the same
            // for each case: the others must reach "Действующий" by default.
            list->setProperty("OrderStatusFilter", QStringLiteral("Действующий"));
            owner = list.get();
        } else {
            picker = std::make_unique<TxpForm>(&outer);
            owner = picker.get();
        }
        TOrderEditForm *f = open(0, owner);
        ASSERT_TRUE(f) << c.What;
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("order_type_id"))->AsInteger(), c.Kind) << c.What;
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("order_sub_type"))->AsString(), c.SubKind) << c.What;
        EXPECT_EQ(f->DivisionIds, c.Divisions) << c.What;
        // An empty expected text means "not checked", not "must be empty".
        if (!c.DivisionText.isEmpty())
            EXPECT_EQ(f->edtDivision->Text(), c.DivisionText) << c.What;
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("orderdate"))->AsDateTime().date(), xp::today()) << c.What;
        EXPECT_EQ(f->cxCbxStatus->currentText(), QStringLiteral("Действующий")) << c.What;
        for (const char *flag : {"hasplan", "hastz", "plan_complement", "tz_complement"})
            EXPECT_TRUE(f->Table->FieldByName(QString::fromLatin1(flag))->AsBoolean()) << c.What << flag;
        // The new order has unsaved presets, so closing it would raise a question that nothing
        // here answers. The fixture's references are dropped in the same pass, before the owner of
        // this form goes out of scope at the end of the iteration.
        f->CloseWithoutQuestion = true;
        f->close();
        m_refs.clear();
        m_open.clear();
    }
}

// Drives UpdateLayout with pairs of kind and sub-kind, first on a new order and then on a stored
// one, because the specification panel depends on the record being stored as well as on the kind.
TEST_F(OrderEditForm, TheLayoutFollowsKindAndSubKind)
{
    TOrderEditForm *f = open(0);
    ASSERT_TRUE(f);
    // isHidden reports the widget's own hidden flag, so the check doesn't depend on whether its
    // parents are on the screen. The date is hidden although its label already has a caption.
    EXPECT_TRUE(f->deActualDate->isHidden());
    EXPECT_EQ(f->lblActualDate->text(), QStringLiteral("Дата зачисления"));
    f->UpdateLayout(QStringLiteral("Приказы по персоналу"), QStringLiteral("об увольнении"));
    EXPECT_FALSE(f->deActualDate->isHidden());
    EXPECT_EQ(f->lblActualDate->text(), QStringLiteral("Дата увольнения"));
    // A sub-kind that has no caption of its own leaves the last one in place, so the label still
    // reads as it did for a dismissal. An empty sub-kind, tried next, hides the date.
    f->UpdateLayout(QStringLiteral("Приказы по персоналу"), QStringLiteral("о чём-то ещё"));
    EXPECT_EQ(f->lblActualDate->text(), QStringLiteral("Дата увольнения"));
    f->UpdateLayout(QStringLiteral("Приказы по персоналу"), QString());
    EXPECT_TRUE(f->deActualDate->isHidden());
    // Never for a new record.
    EXPECT_TRUE(f->pnlSpec->isHidden());
    // The "о приеме" numbers: statuses 7, 11, 9 that no order carries.
    set(f, "order_type_id", 3);
    set(f, "order_sub_type", subKind("order_type_id = 3 and name = 'о приеме'"));
    // Traced through the seeded transfers: 300-у (status 7) and 301-у (status 11) stay. 15-к has
    // status 9 but is the number of order 23210, 302-у has status 1, and the row with an empty
    // number is dropped.
    QStringList offered;
    for (int i = 0; i < f->cbxOrderNum->count(); ++i)
        offered << f->cbxOrderNum->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("300-у"), QStringLiteral("301-у")}));
    f->CloseWithoutQuestion = true;

    TOrderEditForm *s = open(23212);
    ASSERT_TRUE(s);
    // The second name is written in mixed case on purpose: the kind must be matched without regard
    // to case, Cyrillic letters included.
    const std::pair<const char *, bool> kinds[] = {
        {"Приказы по обучающимся", true}, {"приказы по ПЕРСОНАЛУ", true}, {"Приказы по основной деятельности", false}};
    for (const auto &[kind, shown] : kinds) {
        s->UpdateLayout(QString::fromUtf8(kind), QString());
        EXPECT_EQ(!s->pnlSpec->isHidden(), shown) << kind;
    }
    // The sub-kind outranks the kind: student orders show the specification, but not those of
    // admission.
    s->UpdateLayout(QStringLiteral("Приказы по обучающимся"), QStringLiteral("о приеме"));
    EXPECT_TRUE(s->pnlSpec->isHidden());
}

// Each save stops at the first missing value and shows one message. Filling in just that value
// before the next save exposes the next check, so the order is proved one step at a time: date,
// kind, sub-kind, number, duplicate.
TEST_F(OrderEditForm, ValidationRunsInItsOrderAndRefusesDuplicates)
{
    TOrderEditForm *f = open(0);
    ASSERT_TRUE(f);
    set(f, "orderdate", QVariant());
    set(f, "order_type_id", QVariant());
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Укажите дату.")});
    set(f, "orderdate", QDate(2026, 10, 1));
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Укажите вид документа.")});
    set(f, "order_type_id", 29);
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Укажите подвид документа.")});
    set(f, "order_sub_type", subKind("code = '24'"));
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Укажите номер приказа.")});
    // The number lives in the combo box and in the table field. Both are given the same text, so
    // the save sees one number whichever of the two it reads.
    f->cbxOrderNum->setEditText(QStringLiteral("15-к"));
    set(f, "ordernum", QStringLiteral("15-к"));
    // Kind 29, the sub-kind with code 24, number 15-к and 2026-10-01 together repeat order 23210.
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Приказ такого типа с таким же номером и датой уже есть. ")});
    f->CloseWithoutQuestion = true;
    // A kind without sub-kinds: the null sub-kind matches the stored null.
    TOrderEditForm *g = open(0);
    ASSERT_TRUE(g);
    set(g, "order_type_id", 5);
    set(g, "orderdate", QDate(2026, 10, 2));
    g->cbxOrderNum->setEditText(QStringLiteral("7"));
    set(g, "ordernum", QStringLiteral("7"));
    // This repeats order 23211, whose sub-kind is NULL. In SQL, NULL = NULL is not true, so a
    // plain comparison of the sub-kinds would let the duplicate through.
    EXPECT_EQ(save(g, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Приказ такого типа с таким же номером и датой уже есть. ")});
    g->cbxOrderNum->setEditText(QStringLiteral("9"));
    set(g, "ordernum", QStringLiteral("9"));
    // 268458657 is 23201 with the 268435456 bit, a seeded division. 999999999 stands for no seeded
    // one: the save below drops it without a message and links only the first.
    g->DivisionIds = QStringLiteral("268458657,999999999");
    EXPECT_EQ(save(g, {}), QStringList());
    // concat_ws leaves NULLs out, which would shift the columns, so each nullable one is turned
    // into "~" first. The instructor is stored as -1, not NULL, though the test never sets it.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', doc_type, nir_instructor_id, coalesce(ord_close_date::text, '~'), "
                                    "coalesce(idfaculty::text, '~'), coalesce(order_file, '~'), coalesce(ord_init_mid::text, '~'), "
                                    "coalesce(comment, '~'), order_state) from orders where ordernum = '9'")),
              QStringLiteral("O|-1|~|~|~|~|~|t"));
    const QString id = scalar(QStringLiteral("select idorder from orders where ordernum = '9'"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(f_sdid::text, ',') from l_order_division where f_order = ") + id),
              QStringLiteral("268458657"));
}

// Saves order 23210 twice, first untouched and then with a signatory and an approver removed, and
// compares row ids, since equal people under new ids would mean that the rows had been deleted and
// inserted again.
TEST_F(OrderEditForm, ASavedOrderKeepsItsSignatoriesAndRewritesOnlyWhatChanged)
{
    TOrderEditForm *f = open(23210);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Podpisant1Edit->Text(), QStringLiteral("Петров Пётр Ильич"));
    // The approver without a personal file is not listed; two positions, two rows.
    QStringList listed;
    // Column 1 is the name and column 2 the position. The list is per personal file, not per
    // approver, so three order_people rows give three grid rows only by chance: Орлов gives none
    // and Жуков two.
    for (TcxTreeListNode *n = f->SignaturesList->GetFirstNode(); n; n = n->GetNextSibling())
        listed << n->getValue(1).toString() + QLatin1Char('/') + n->getValue(2).toString();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Жуков Олег Романович/Доцент"), QStringLiteral("Жуков Олег Романович/Преподаватель"),
                                   QStringLiteral("Петров Пётр Ильич/Преподаватель")}));
    // Nothing was changed, yet a save still normalises the row: the instructor goes from 5 to -1,
    // and the faculty, old file name and initiator become NULL. The three signatories must survive
    // it.
    EXPECT_EQ(save(f, {}), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', signatory1, signatory2, signatory3, nir_instructor_id, "
                                    "coalesce(idfaculty::text, '~'), coalesce(order_file, '~'), coalesce(ord_init_mid::text, '~')) "
                                    "from orders where idorder = 23210")),
              QStringLiteral("23201|23202|23204|-1|~|~|~"));
    // Unchanged approvers and divisions keep their rows.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(order_people::text, ',' order by order_people) from order_people where idorder = 23210")),
              QStringLiteral("23201,23202,23203"));

    TOrderEditForm *g = open(23210);
    ASSERT_TRUE(g);
    // The second signatory's text cleared; the first approver's row clicked
    // and "Удалить" pressed.
    g->Podpisant2Edit->setText(QString());
    // The click goes to the viewport because CellRect gives coordinates within it. It moves the
    // focus to the first row, which is the one the button then removes.
    QTest::mouseClick(g->SignaturesList->viewport(), Qt::LeftButton, {},
                      g->SignaturesList->CellRect(g->SignaturesList->LeftCol(), g->SignaturesList->GetFirstNode()->Row()).center());
    QTest::mouseClick(g->RemoveSignature, Qt::LeftButton);
    EXPECT_EQ(save(g, {}), QStringList());
    // A signatory whose text was cleared is stored as 0, not as NULL.
    EXPECT_EQ(scalar(QStringLiteral("select signatory2 from orders where idorder = 23210")), QStringLiteral("0"));
    // The removed row is Жуков's first position, but he is still listed under his second, so his
    // row 23203 stays. Row 23202 goes instead: it belongs to Орлов, who is not in the grid, and
    // once the list has changed the save keeps only the people listed there.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(order_people::text, ',' order by order_people) from order_people where idorder = 23210")),
              QStringLiteral("23201,23203"));
}

TEST_F(OrderEditForm, TheSignatoryAndTheApproversChosenInTheirPickersAreStoredBySaveAndContinue)
{
    // The signatory's picker offers the working teachers.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into teachers (mid, cid) values (23202, -1)")), QString());
    // The guard runs on each way out, including the early return of a failed ASSERT, so that order
    // 23212 gets back the empty signatory and approvers it was seeded with.
    const auto removeRows = qScopeGuard([] {
        db().errorOf(QStringLiteral("delete from order_people where idorder = 23212; delete from teachers where mid = 23202; "
                                    "update orders set signatory1 = NULL where idorder = 23212"));
    });
    TOrderEditForm *f = open(23212);
    ASSERT_TRUE(f);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The step is queued before the click, because a modal window holds the click until it is
        // closed. A handler added afterwards would come too late.
        d.then([](QWidget *w) { xp::testing::chooseInPicker(w, QStringLiteral("Сидорова Анна Олеговна")); });
        QTest::mouseClick(f->Podpisant1Edit->Button(), Qt::LeftButton);
        // Zero pending steps proves that the picker did open. Without this check a button that
        // opened nothing would pass unnoticed up to this point.
        EXPECT_EQ(d.pending(), 0);
        // Two approvers marked in their picker.
        d.then([](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(p) << w->metaObject()->className();
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Выберите согласующих"));
            xp::testing::clickRow(p->DataGrid, QStringLiteral("Петров Пётр Ильич"));
            // Ctrl adds the row to the selection; a plain click would replace the first one, and
            // only one approver would come back.
            xp::testing::clickRow(p->DataGrid, QStringLiteral("Сидорова Анна Олеговна"), Qt::ControlModifier);
            QTest::mouseClick(p->SelectButton, Qt::LeftButton);
        });
        QTest::mouseClick(f->AddSignature, Qt::LeftButton);
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(f->Podpisant1Edit->Text(), QStringLiteral("Сидорова Анна Олеговна"));
    {
        // A fresh driver, so the texts compared below come from this button alone and not from the
        // pickers.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QTest::mouseClick(f->ApplyButton, Qt::LeftButton);
        EXPECT_EQ(texts(d), QStringList());
    }
    // The second signatory was never touched and stays NULL, shown as "~". Only one that is
    // cleared turns into 0.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', signatory1, coalesce(signatory2::text, '~')) from orders where idorder = 23212")),
              QStringLiteral("23202|~"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',' order by mid) from order_people where idorder = 23212")),
              QStringLiteral("23201,23202"));
    // The record stays open, saved, with what it stored.
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->Modified);
    QStringList listed;
    for (TcxTreeListNode *n = f->SignaturesList->GetFirstNode(); n; n = n->GetNextSibling())
        listed << n->getValue(1).toString();
    // Sorted here, so the check is about who is listed and not about the order the grid gives
    // after a save.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Петров Пётр Ильич"), QStringLiteral("Сидорова Анна Олеговна")}));
}

// A trigger makes the delete on order_people fail. It is declared per statement, so it fires
// whether or not the delete matches a row. The order's own row is written earlier in the same
// save, so finding it unchanged afterwards shows that the whole save is one transaction.
TEST_F(OrderEditForm, AFailedSaveStoresNothingAndKeepsTheChangedApprovers)
{
    // The approvers' statement, after the post and the emptied columns, is refused.
    ASSERT_EQ(db().errorOf(QStringLiteral("create or replace function oe_refuse() returns trigger language plpgsql as $$ begin "
                                          "raise exception 'refused'; end $$; "
                                          "create trigger oe_refuse before delete on order_people for each statement "
                                          "execute function oe_refuse();")),
              QString());
    // Run before and after the repeated save, to compare the same three columns: one the test
    // clears and two that a successful save empties.
    const QString row = QStringLiteral("select concat_ws('|', signatory2, coalesce(order_file, '~'), coalesce(ord_init_mid::text, '~')) "
                                       "from orders where idorder = 23210");
    const QString approvers =
        QStringLiteral("select string_agg(order_people::text, ',' order by order_people) from order_people where idorder = 23210");
    TOrderEditForm *f = open(23210);
    ASSERT_TRUE(f);
    f->Podpisant2Edit->setText(QString());
    QTest::mouseClick(f->SignaturesList->viewport(), Qt::LeftButton, {},
                      f->SignaturesList->CellRect(f->SignaturesList->LeftCol(), f->SignaturesList->GetFirstNode()->Row()).center());
    QTest::mouseClick(f->RemoveSignature, Qt::LeftButton);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        EXPECT_EQ(texts(d), QStringList());
    }
    // The server's message arrives as an error report and not in a window, which is why no press
    // was queued.
    EXPECT_EQ(errorReports(), QStringList{QStringLiteral("refused")});
    // These are the seeded values: neither the cleared signatory nor the emptied file columns were
    // kept.
    EXPECT_EQ(scalar(row), QStringLiteral("23202|old.txt|23201"));
    EXPECT_EQ(scalar(approvers), QStringLiteral("23201,23202,23203"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    // Three rows less the removed one. The user's change is still in the grid, so it doesn't have
    // to be made again.
    EXPECT_EQ(f->SignaturesList->Root()->GetCount(), 2);
    {
        xp::testing::ModalDriver d;
        // Cancelling the question keeps the form open with its changes; the second save below uses
        // this same form. The question itself shows that the failed save left the record marked as
        // changed.
        d.press(QStringLiteral("Отмена"));
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_TRUE(d.seen().first().text.startsWith(QStringLiteral("Есть несохраненные данные"))) << d.seen().first().text.toStdString();
    }
    // Accepted again, the same save stores the row and the approvers together.
    ASSERT_EQ(db().errorOf(QStringLiteral("drop trigger oe_refuse on order_people")), QString());
    EXPECT_EQ(save(f, {}), QStringList());
    EXPECT_EQ(scalar(row), QStringLiteral("0|~|~"));
    // Row 23202, that of the approver who is not listed, goes now, for the same reason as in the
    // ordinary save.
    EXPECT_EQ(scalar(approvers), QStringLiteral("23201,23203"));
}

// Order 23211 is of a kind that has no specification but was seeded with a line and a person on
// it, and with files under the older naming. Opening it moves the files; saving it removes the
// specification.
TEST_F(OrderEditForm, OtherKindsLoseTheirSpecificationAndOlderFilesMoveOnce)
{
    // Names the order's folder and the older flat entry, the two places in the store that this
    // test touches. Leftovers there would spoil the counts below.
    const OwnStoreEntries store({QStringLiteral("orders\\23211"), QStringLiteral("orders\\23211_Приказ 7.txt")});
    ASSERT_TRUE(store.cleared());
    TqdmConnection *c = dm().qdmConnection();
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("приказ");
    // Closed so that the text is on disk before the upload opens the file by name. The temporary
    // file itself lives until the object is destroyed.
    local.close();
    // The older form puts the order id before the name, "orders\23211_Приказ 7.txt"; the newer one
    // is a folder per order, "orders\23211", with the plain name inside.
    c->UploadFile(local.fileName(), QStringLiteral("orders\\23211_Приказ 7.txt"), false, nullptr);
    TOrderEditForm *f = open(23211);
    ASSERT_TRUE(f);
    TStringList listing;
    c->GetDirectoryListing(QStringLiteral("orders\\23211"), listing);
    EXPECT_EQ(listing.Count(), 1);
    // Only the copied file's row goes: a name the store does not list and a
    // refused name keep theirs.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(filename, '|' order by filename) from order_file where idorder = 23211")),
              QStringLiteral("..\\evil.txt|нет в хранилище.txt"));
    EXPECT_EQ(save(f, {}), QStringList());
    // The two counts are added, and neither can be negative, so 0 proves that both the line and
    // its link to a person are gone.
    EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from order_spec where idorder = 23211) + "
                                    "(select count(*) from order_spec2mid where idorderspec = 23201)")),
              QStringLiteral("0"));
    // A second opening finds the file already in the folder and must not copy it again, so the
    // count stays at 1.
    TOrderEditForm *g = open(23211);
    ASSERT_TRUE(g);
    c->GetDirectoryListing(QStringLiteral("orders\\23211"), listing);
    EXPECT_EQ(listing.Count(), 1);
}

// Tells apart two reasons for not finding a file: the store lists and the file isn't there, or the
// store can't list at all. In neither case may a row be lost, since the row is the order's only
// record of the file name.
TEST_F(OrderEditForm, AStoreThatDoesNotListKeepsTheOlderFilesRows)
{
    // Set before anything is logged, because the test counts lines in the log.
    xp::testing::useTestLogFolder();
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_state, nir_name) "
                  "VALUES (23213, 'O', '9', '2026-10-04', 5, true, 'Начальника института');"
                  "INSERT INTO order_file (idorder, filename) VALUES (23213, 'Приказ 9.txt'), (23213, 'Приложение 9.txt');")),
              QString());
    const OwnStoreEntries store({QStringLiteral("orders\\23213"), QStringLiteral("orders\\23213_Приказ 9.txt")});
    ASSERT_TRUE(store.cleared());
    TqdmConnection *c = dm().qdmConnection();
    const QString rows = QStringLiteral("select string_agg(filename, '|' order by filename) from order_file where idorder = 23213");
    // Nothing of the order in the store yet: the record opens and moves nothing.
    TOrderEditForm *f = open(23213);
    ASSERT_TRUE(f);
    ASSERT_EQ(scalar(rows), QStringLiteral("Приказ 9.txt|Приложение 9.txt"));
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("приказ");
    local.close();
    // Uploaded only after the record was opened. Had the file been there earlier, the opening
    // would have moved it and left nothing for the refused listing to protect.
    c->UploadFile(local.fileName(), QStringLiteral("orders\\23213_Приказ 9.txt"), false, nullptr);
    // A folder the store refuses to list: no row goes, the failure is logged.
    const QString logged = QStringLiteral("movelegacyfiles: no listing of \"c:orders\" for order 23213");
    // The log may already hold such a line, so the test compares the count before and after
    // instead of expecting exactly one.
    const int before = xp::testing::logOccurrences(QStringLiteral("files"), logged);
    f->MoveLegacyFiles(QStringLiteral("c:orders"));
    EXPECT_EQ(scalar(rows), QStringLiteral("Приказ 9.txt|Приложение 9.txt"));
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("files"), logged), before + 1);
    // The file is in the store by now, so an empty folder shows that a refused listing stops the
    // move before anything is copied.
    EXPECT_EQ(listing(QStringLiteral("orders\\23213")), QStringList());
    // Once it lists again the stored file moves and only its row goes.
    f->MoveLegacyFiles();
    // Only the file that was really in the store loses its row. "Приложение 9.txt" was never
    // uploaded and keeps its own, so a later run can still find its name.
    EXPECT_EQ(scalar(rows), QStringLiteral("Приложение 9.txt"));
    EXPECT_EQ(listing(QStringLiteral("orders\\23213")), QStringList{QStringLiteral("Приказ 9.txt")});
}

TEST_F(OrderEditForm, RightsDecideReadOnlyAndTheFileGroup)
{
    struct Case
    {
        const char *Orders;
        const char *Download;
        bool ReadOnly;
        bool FileShown;
        bool ButtonsEnabled;
    };
    // The two rights act separately: the order's level decides whether the table is read-only, the
    // download level decides about the files. "Нет" hides the group, "Чтение" shows it with its
    // buttons disabled, and "Полный" enables them, even for an order that may only be read.
    const Case cases[] = {{"Чтение", "Полный", true, true, true},
                          {"Полный", "Нет", false, false, false},
                          {"Полный", "Чтение", false, true, false},
                          {"Полный", "Полный", false, true, true}};
    for (const Case &c : cases) {
        // The levels are set before the form is opened, since opening applies them.
        m_access.Levels = {{QStringLiteral("Приказы"), QString::fromUtf8(c.Orders)},
                           {QStringLiteral("Приказы. Скачивание файлов"), QString::fromUtf8(c.Download)}};
        TOrderEditForm *f = open(23212);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Table->ReadOnly, c.ReadOnly) << c.Orders << c.Download;
        EXPECT_EQ(!f->gbFile->isHidden(), c.FileShown) << c.Orders << c.Download;
        // The state of the buttons is compared only where the group is shown; for a hidden group
        // the value in the table is a filler.
        if (c.FileShown)
            EXPECT_EQ(f->FilesFrame->ButtonPanel->isEnabled(), c.ButtonsEnabled) << c.Orders << c.Download;
        f->CloseWithoutQuestion = true;
        f->close();
        m_refs.clear();
        m_open.clear();
    }
    // A table read-only on entry never asks for the download level.
    m_access.Levels.clear();
    // Emptied so that the check at the end sees only the rights asked for by this last form.
    m_access.Asked.clear();
    // Created without being opened, which leaves room to make the table read-only by hand before
    // SetAccess runs.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("orders"), QStringLiteral("idorder"), nullptr, QStringLiteral("O"), 23212);
    auto *f = qobject_cast<TOrderEditForm *>(ref.get());
    ASSERT_TRUE(f);
    // This differs from the first case above, where the table became read-only through the rights
    // and the group was still shown. Here it is read-only already when SetAccess starts, and the
    // group stays hidden.
    f->Table->ReadOnly = true;
    f->SetAccess();
    EXPECT_TRUE(f->gbFile->isHidden());
    EXPECT_FALSE(m_access.Asked.contains(QStringLiteral("Режимы/Приказы. Скачивание файлов")));
}

// Follows the button for a new line through its three outcomes: a stored line, a cancelled one,
// and a new order that has to be saved before it can have lines.
TEST_F(OrderEditForm, ASpecificationLineIsAddedFromASavedOrder)
{
    TOrderEditForm *f = open(23212);
    ASSERT_TRUE(f);
    // One driver takes the windows in turn: the added line, the cancelled
    // one, the question of the unsaved order.
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TxpOrderSpecEditForm *>(w);
        ASSERT_TRUE(d);
        // The date is handed over already quoted, in the form of an SQL literal, and not as
        // display text.
        EXPECT_EQ(d->DateText, QStringLiteral("'2026-10-03'"));
        EXPECT_EQ(d->OrderId, 23212);
        // ID 0 marks a line that is not stored yet; OrderId ties it to its order.
        EXPECT_EQ(xp::varToInt64(d->ID), 0);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Спецификация приказа"));
        // The editors of every kind of line, a panel per group.
        EXPECT_EQ(d->Panels.size(), 26);
        QStringList captions;
        // Labels are gathered from all the panels, not just the one in use, so the captions are
        // checked without choosing each type of line in turn.
        for (QWidget *panel : d->Panels)
            for (QLabel *l : panel->findChildren<QLabel *>())
                captions << l->text();
        for (const char *caption : {"Тип", "Название", "Дата с", "по", "Оклад", "Отдельная дисциплина", "Дата рождения:", "Группа:",
                                    "Единовременное денежное вознаграждение", "Причина увольнения",
                                    "На продовольственное обеспечение зачислить с ", "Удержать из ЗП", "Компенсация за отпуск",
                                    "Вид отпуска", "Из группы", "в группу",
                                    "Стаж работы, дающий право на получение % надбавки за выслугу лет"})
            EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
        xp::testing::chooseInList(d->cbSpecType, d->cbSpecType->itemText(1));
        // Cleared after the type is chosen and before typing, so the stored name is exactly the
        // typed text whatever the editor held until then.
        d->edtName->clear();
        xp::testing::typeText(d->edtName, QStringLiteral("Перевести курсанта в группу С-22"));
        QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    });
    QTest::mouseClick(f->btnAddSpec, Qt::LeftButton);
    // The seeded line has id 23202 and the new one comes from the sequence after 23300, so sorting
    // by id puts the new one last.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(name, '|' order by idorderspec) from order_spec where idorder = 23212")),
              QStringLiteral("Зачислить|Перевести курсанта в группу С-22"));
    // After the reload the grid must stand on the new line and not fall back to the first. Column
    // 3 holds the name.
    TcxTreeListNode *focused = f->GridSpec->GetFocusedNode();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->getValue(3).toString(), QStringLiteral("Перевести курсанта в группу С-22"));
    // Cancelled: nothing stored.
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TxpOrderSpecEditForm *>(w);
        ASSERT_TRUE(d);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(f->btnAddSpec, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from order_spec where idorder = 23212")), QStringLiteral("2"));
    // An unsaved order asks first; "Нет" does nothing.
    TOrderEditForm *g = open(0);
    ASSERT_TRUE(g);
    // The question is refused, so the driver expects no editor after it; a third specification
    // window would break the count below.
    driver.press(QStringLiteral("Нет"));
    QTest::mouseClick(g->btnAddSpec, Qt::LeftButton);
    EXPECT_EQ(driver.pending(), 0);
    QStringList shown;
    // Busy windows also appear among those seen, in numbers that don't matter here. They are left
    // out by class name, and the rest must be two editors and one question.
    for (const xp::testing::ModalSeen &seen : driver.seen())
        if (seen.className != QLatin1String("TxpFindIndicatorForm"))
            shown << seen.className;
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.mid(0, 2), (QStringList{QStringLiteral("TxpOrderSpecEditForm"), QStringLiteral("TxpOrderSpecEditForm")}));
    EXPECT_EQ(driver.seen().back().text, QStringLiteral("Для добавления спецификации требуется записать данные. Продолжить?"));
}

// Calls the database functions and views directly with the seeded orders, without any form. Each
// expected value is compared as text, with "~" standing for NULL.
TEST_F(OrderEditForm, TheServerFunctionsAnswerTheirCallers)
{
    // A teacher and one grade of an exam sheet, for the two views.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "insert into teachers (mid, cid) values (23201, -1); "
                  "insert into journalcertification (jcid, cid, gid, certdate) values (23291, 23295, 23296, '2026-06-20'); "
                  "insert into term_grades (id_term_grades, jcid, mid, grade, mid_teacher) values (23292, 23291, 23202, '5', 23201);")),
              QString());
    // Removes the grade first, then its exam sheet and the teacher, so the rows that refer to
    // others go before the ones they refer to. It also runs when a check ends the test early.
    const auto removeRows = qScopeGuard([] {
        db().errorOf(QStringLiteral("delete from term_grades where id_term_grades = 23292; "
                                    "delete from journalcertification where jcid = 23291; delete from teachers where mid = 23201;"));
    });
    // In the long concat, a result of just "ok" means that the six fill functions ran for order
    // 23211 and added no text. In the case after it, two statements go in one call and the value
    // compared is the count from the second. Order 23211 has no divisions at this point, hence the
    // "~", while 23210 has one.
    const std::pair<const char *, const char *> cases[] = {
        {"select datetostr('2026-11-11'::date, 0)", "11 ноября 2026"},
        {"select coalesce(datetostr(NULL::date, 0), '~')", "~"},
        {"select xp_fget_rus_report_date('2026-11-01')", "«01» ноября 2026 г."},
        {"select concat(xp_fill_order_enter(23211), xp_fill_order_transfer(23211), xp_fill_order_transfer2(23211), "
         "xp_fill_order_exclusion(23211), xp_fill_order_restore(23211), xp_fill_order_graduate(23211), 'ok')", "ok"},
        {"select xp_fill_order_transfer(23211); select count(*) from tmp_order_transfers", "1"},
        {"select coalesce(xp_get_order_target(23211), '~')", "~"},
        {"select xp_get_order_target(23210)", "Отдел кадров"},
        {"select string_agg(concat_ws('/', mid, workstatus), ';') from vw_teachers where employer = 'Петров Пётр Ильич'",
         "23201/Работает"},
        {"select string_agg(concat_ws('/', id, jcid, mid, cid, gid, certdate, grade, mid_teacher), ';') from vw_jcid_grades "
         "where jcid = 23291",
         "23292/23291/23202/23295/23296/2026-06-20/5/23201"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(scalar(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
    // Two divisions: both names.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into l_order_division (f_order, f_sdid) values "
                                          "(23211, 23202 | 268435456), (23211, 23201 | 268435456)")),
              QString());
    // The links were inserted with 23202 first, yet "Отдел кадров" leads, so the names don't
    // simply follow the order of insertion.
    EXPECT_EQ(scalar(QStringLiteral("select xp_get_order_target(23211)")), QStringLiteral("Отдел кадров, Учебный отдел"));
    // Order 23211 is left without divisions again, as the script seeded it and as the case with
    // "~" above requires.
    ASSERT_EQ(db().errorOf(QStringLiteral("delete from l_order_division where f_order = 23211")), QString());
}

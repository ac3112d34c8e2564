// A teaching kit's link record on the demo institution: what it takes from
// its opener, the link types, the checks in their order, and the rows a new
// link writes with its shared resource.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "ModuleContract.h"
#include "UMKLinkEditFormUnit.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "science/MethodicalSelectorUnit.h"
#include "xpFileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Runs the kit link form with its own controls against the demo database and compares the rows it
// stores. The fixture registers the module's forms, and a test opens one by table name, handing it
// an opener object whose properties carry the kit and the resource type. It then sets controls,
// saves and reads the result back with SQL. File dialogs and the methodical selector are replaced
// by functions that answer at once, and warnings are read from the recorded dialog calls, which
// pile up over a test. One form lives at a time: opening the next destroys the one before, so
// older pointers are dead.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

class UMKLinkEdit : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // The form registry is shared by the whole process, so what another test registered is
        // dropped before this module adds its forms.
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // folder for its files.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // The form goes first, while the registry, the access service and the database it works
        // with are still set up.
        m_ref.reset();
        // The runners outlive a test, and some capture a local variable by reference; left in
        // place they would point at a dead string.
        xp::setFileDialogRunner(nullptr);
        xp::setMethodicalFileSelector(nullptr);
        EditFormRegistry().Clear();
        // The service pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // The kit list hands the form its kit and resource type as properties.
    QObject *opener(const QVariant &Kit, const QVariant &Type, bool Teacher = false)
    {
        // A fresh object for each call, so that a property set for an earlier form cannot leak
        // into the next.
        m_opener = std::make_unique<QObject>();
        // An invalid variant leaves the property unset, which is how a test says "not given"; a
        // zero would be a given value. The resource type follows the same rule.
        if (Kit.isValid())
            m_opener->setProperty("UmkId", Kit);
        if (Type.isValid())
            m_opener->setProperty("ResourceType", Type);
        m_opener->setProperty("AllowTeacherResources", Teacher);
        return m_opener.get();
    }
    // Id 0 opens a new record, another number a stored one. Without an owner the form gets neither
    // a kit nor a type. The result belongs to m_ref and must not be deleted by the caller.
    TUMKLinkEditForm *open(qint32 Id, QObject *Owner = nullptr)
    {
        // Emptied before the assignment, because otherwise the new form would be created while the
        // old one still exists.
        m_ref.reset();
        m_ref = CreateEditForm(QStringLiteral("umk_links"), QStringLiteral("id"), Owner, QString(), Id);
        auto *f = qobject_cast<TUMKLinkEditForm *>(m_ref.get());
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one; callers check for null themselves.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets the pending show and layout events run, so that visibility, focus and size can be
        // checked straight away.
        QApplication::processEvents();
        return f;
    }
    // Returns the first text of each warning since the test began, not just the latest ones. A
    // loop has to remember the size before its step and look at the rest.
    QStringList warnings() const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning"))
                out << c.texts.value(0);
        return out;
    }
    // Joins key and caption, as in "4 Методические указания для обучающихся", so one comparison
    // covers keys, texts and their order.
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << QStringLiteral("%1 %2").arg(ItemKey(Combo, i)).arg(Combo->itemText(i));
        return out;
    }
    // The file is closed, and so flushed, by its destructor when the function ends; the caller
    // gets the path of a complete file.
    QString file(const QString &Name, const QByteArray &Content)
    {
        const QString path = m_dir.filePath(Name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Content);
        return path;
    }
    // The form is marked modified by hand, so the save does not depend on whether a control set
    // from code counts as a user's change.
    void save(TUMKLinkEditForm *f)
    {
        f->MarkModified();
        f->SaveButton->click();
        QApplication::processEvents();
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
    std::unique_ptr<QObject> m_opener;
    // The folder and the files in it are removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(UMKLinkEdit, TheRecordPathNamesTheKitFolderOfALink)
{
    const struct
    {
        const char *Path;
        int Id;
    } cases[] = {
        {"UMK-LINKS\\12\\34\\", 12},
        {"UMK-LINKS\\7\\1\\", 7},
        {"UMK-LINKS\\12\\", 0},
        {"UMK-LINKS\\12\\34", 0},
        {"XUMK-LINKS\\12\\34\\", 0},
        {"SelfExamitanion\\12\\", 0},
    };
    // A path matches when the prefix stands at its very start and two numbers follow, each closed
    // by a backslash: "UMK-LINKS\12\34\" gives 12. With the second number, its last backslash or
    // the exact prefix missing the result is 0.
    for (const auto &c : cases)
        EXPECT_EQ(TUMKLinkEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Id) << c.Path;
    const TxpEditFormRef byPath = CreateEditFormByPath(QStringLiteral("UMK-LINKS\\3\\5\\"));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->ClassName(), QStringLiteral("TUMKLinkEditForm"));
    // The first number, 3, becomes the record's id; the 5 behind it does not.
    EXPECT_EQ(byPath->ID.toInt(), 3);
}

TEST_F(UMKLinkEdit, TheOpenerDecidesWhetherTheResourceTypeIsAsked)
{
    // Kit and type are both given, so there is nothing to ask and the panel with the type stays
    // hidden.
    TUMKLinkEditForm *f = open(0, opener(1, 5));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Kit, 1);
    EXPECT_EQ(f->ResourceType, 5);
    EXPECT_TRUE(f->TopPanel->isHidden());
    EXPECT_TRUE(f->cxDBSpinEdit1->isHidden());
    EXPECT_TRUE(f->lblSorting->isHidden());
    // The sections already used for the type are offered.
    EXPECT_NE(f->edtRazdel->Items().IndexOf(QStringLiteral("Интернет-ресурсы")), -1);
    // Sections depend on the type: this one is not offered for type 5 but appears below once type
    // 1 is chosen.
    EXPECT_EQ(f->edtRazdel->Items().IndexOf(QStringLiteral("Нормативные документы")), -1);

    f = open(0, opener(1, QVariant(), true));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->TopPanel->isHidden());
    // It fits a workstation's screen with every caption whole.
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    EXPECT_EQ(xp::testing::layoutOffences(f), QStringList());
    // The order is part of the check: the two types with keys 3 and 6 stand after the four base
    // ones, so the keys run 1, 2, 4, 5, 3, 6.
    EXPECT_EQ(items(f->cbSubtype),
              (QStringList{QStringLiteral("1 Основные образовательные ресурсы"),
                           QStringLiteral("2 Дополнительные образовательные ресурсы"),
                           QStringLiteral("4 Методические указания для обучающихся"),
                           QStringLiteral("5 Учебно-методическая документация"),
                           QStringLiteral("3 Методические рекомендации для преподавателей"),
                           QStringLiteral("6 Фонд контрольных заданий")}));
    // Choosing a type must take effect at once, both in ResourceType and in the list of sections.
    ASSERT_TRUE(SelectComboByKey(f->cbSubtype, 1));
    EXPECT_EQ(f->ResourceType, 1);
    EXPECT_NE(f->edtRazdel->Items().IndexOf(QStringLiteral("Нормативные документы")), -1);

    // No opener at all: the four base types.
    f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Kit, 0);
    EXPECT_FALSE(f->TopPanel->isHidden());
    EXPECT_EQ(f->cbSubtype->count(), 4);
}

TEST_F(UMKLinkEdit, TheLinkTypeDecidesHowTheLinkIsGiven)
{
    TUMKLinkEditForm *f = open(0, opener(1, 5));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbLinkType->currentText(), QStringLiteral("URL"));
    EXPECT_TRUE(f->edtLink->isEnabled());
    EXPECT_FALSE(f->edtLink->ReadOnly());
    // The order of the rows matters: the form starts on URL and each row differs from the one
    // before, so every step really changes the index. Setting the same index again would send no
    // change signal and the old link would stay.
    const struct
    {
        int Type;
        bool Enabled, Button, ReadOnly;
    } cases[] = {
        {TUMKLinkEditForm::ltFile, true, true, true},
        {TUMKLinkEditForm::ltMethodical, true, true, true},
        {TUMKLinkEditForm::ltText, false, false, false},
        {TUMKLinkEditForm::ltURL, true, false, false},
    };
    for (const auto &c : cases) {
        // Gives the link some text first; otherwise the check for an empty link would prove
        // nothing.
        f->edtLink->setText(QStringLiteral("прежнее"));
        f->cbLinkType->setCurrentIndex(c.Type);
        EXPECT_EQ(f->edtLink->isEnabled(), c.Enabled) << c.Type;
        EXPECT_EQ(f->edtLink->BtnVisible(), c.Button) << c.Type;
        EXPECT_EQ(f->edtLink->ReadOnly(), c.ReadOnly) << c.Type;
        // A new type starts with an empty link.
        EXPECT_TRUE(f->edtLink->Text().isEmpty()) << c.Type;
    }

    const QString local = file(QStringLiteral("Схема марша.pdf"), "марш");
    // Stands in for the user's choice in the file dialog by returning the full path.
    xp::setFileDialogRunner([&](QFileDialog &) { return local; });
    f->cbLinkType->setCurrentIndex(TUMKLinkEditForm::ltFile);
    f->edtLinkButtonClick();
    // The link and the description take the bare file name, while the full path is kept in
    // LocalFileName.
    EXPECT_EQ(f->edtLink->Text(), QStringLiteral("Схема марша.pdf"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("link"))->AsString(), QStringLiteral("Схема марша.pdf"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("description"))->AsString(), QStringLiteral("Схема марша.pdf"));
    EXPECT_EQ(f->LocalFileName, local);

    // Returning true means a file was chosen; its id and name come back through the two
    // references.
    xp::setMethodicalFileSelector([](qint32 &Id, QString &Name) {
        Id = 4;
        Name = QStringLiteral("Тактика. Сборник задач.pdf");
        return true;
    });
    f->cbLinkType->setCurrentIndex(TUMKLinkEditForm::ltMethodical);
    f->edtLinkButtonClick();
    EXPECT_EQ(f->edtLink->Text(), QStringLiteral("Тактика. Сборник задач.pdf"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("link"))->AsString(), QStringLiteral("Тактика. Сборник задач.pdf"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("description"))->AsString(),
              QStringLiteral("Тактика. Сборник задач.pdf"));
    // The chosen id 4 goes to mrid, which ties the link to the methodical file; the name alone
    // would not.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("mrid"))->AsInteger(), 4);
}

TEST_F(UMKLinkEdit, TheChecksRunInTheirOrder)
{
    // A null Warning marks input that must pass. In the third row both texts are empty, yet the
    // description is asked for, because a text link skips the link check.
    const struct
    {
        bool TypeGiven;
        int LinkType;
        const char *Link;
        const char *Description;
        const char *Warning;
        const char *Focus;
    } cases[] = {
        {true, TUMKLinkEditForm::ltURL, "", "Описание", "Задайте ссылку", "edtLink"},
        {true, TUMKLinkEditForm::ltURL, "https://a.mil.local", "", "Задайте описание", "edtDesc"},
        {true, TUMKLinkEditForm::ltText, "", "", "Задайте описание", "edtDesc"},
        {false, TUMKLinkEditForm::ltURL, "https://a.mil.local", "Описание", "Укажите тип ресурса", "cbSubtype"},
        // A text link needs no link text.
        {true, TUMKLinkEditForm::ltText, "", "Описание", nullptr, nullptr},
        {true, TUMKLinkEditForm::ltURL, "https://a.mil.local", "Описание", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        TUMKLinkEditForm *f = open(0, opener(1, c.TypeGiven ? QVariant(5) : QVariant()));
        ASSERT_TRUE(f);
        // The type is set before the link, since changing it empties the link field.
        f->cbLinkType->setCurrentIndex(c.LinkType);
        f->edtLink->setText(QString::fromUtf8(c.Link));
        f->edtDesc->setText(QString::fromUtf8(c.Description));
        // ValidateData is called directly here and not through the save button, so the values in
        // the controls are first handed to the record.
        f->Table->UpdateRecord();
        // Warnings of earlier rows are still in the log, so only those after this count belong to
        // the current row.
        const qsizetype before = warnings().size();
        const bool ok = f->ValidateData();
        EXPECT_EQ(ok, c.Warning == nullptr) << c.Link << c.Description;
        EXPECT_EQ(f->Accepted, ok);
        const QStringList seen = warnings().mid(before);
        if (!c.Warning) {
            EXPECT_TRUE(seen.isEmpty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.first(), QString::fromUtf8(c.Warning));
        QWidget *focus = f->findChild<QWidget *>(QString::fromLatin1(c.Focus));
        ASSERT_TRUE(focus);
        // The focus may sit in an inner editor of a composite control, so a focused child counts
        // as well.
        EXPECT_TRUE(f->focusWidget() == focus || focus->isAncestorOf(f->focusWidget())) << c.Focus;
    }
}

TEST_F(UMKLinkEdit, ANewLinkRegistersItsResourceForTheKitsMetaCourse)
{
    // A second kit, of another discipline.
    const QString otherKit = scalar(QStringLiteral("INSERT INTO umk (idcurriculum, cid) VALUES (1, 4) RETURNING id"));
    const QString url = QStringLiteral("https://tactics.mil.local/marsh");
    // The first pass stores the resource; the second uses the same address for another discipline
    // and must find that resource instead of adding one.
    for (const QString &kit : {QStringLiteral("1"), otherKit}) {
        TUMKLinkEditForm *f = open(0, opener(kit.toInt(), 2));
        ASSERT_TRUE(f);
        f->edtLink->setText(url);
        f->edtDesc->setText(QStringLiteral("Марш и встречный бой"));
        f->edtRazdel->setEditText(QStringLiteral("Интернет-ресурсы"));
        f->edtDesc1->setText(QStringLiteral("DOI 10.1000/1"));
        save(f);
        EXPECT_TRUE(warnings().isEmpty());
        EXPECT_TRUE(f->LastSaveOK);
        // The inner joins make the result empty if the link, its resource, the shared resource or
        // the course link is missing. The comparisons print as "t": the shared resource is of the
        // course's meta-course, the owner is the kit's discipline, and the course link points to
        // that shared resource. In the expected text one arg call fills both places of the
        // address.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', l.umk_subtype, l.link, l.description, l.link_type, l.razdel, "
                                        "l.code, r.res_type, r.url, m.mcid = c.meta_course, m.shared, m.status, "
                                        "m.res_section, m.subsection, k.owner_type, k.owner_id = u.cid, k.mcrid = m.mcrid) "
                                        "FROM umk_links l JOIN umk u ON u.id = l.umk JOIN courses c ON c.cid = u.cid "
                                        "JOIN resources r ON r.resid = l.resid "
                                        "JOIN meta_course_resource_links k ON k.mcrlid = l.mcrlid "
                                        "JOIN meta_course_resources m ON m.mcrid = k.mcrid AND m.resid = l.resid "
                                        "WHERE l.umk = %1 AND l.link = '%2'")
                             .arg(kit, url)),
                  QStringLiteral("2:%1:Марш и встречный бой:0:Интернет-ресурсы:DOI 10.1000/1:0:%1:t:0:2:2:"
                                 "Интернет-ресурсы:1:t:t")
                      .arg(url))
            << qPrintable(kit);
    }
    // One stored resource, two shared resources of two meta-courses.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM resources WHERE url = '%1'").arg(url)), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT m.mcid) FROM meta_course_resources m "
                                    "JOIN resources r ON r.resid = m.resid WHERE r.url = '%1'")
                         .arg(url)),
              QStringLiteral("2"));
}

TEST_F(UMKLinkEdit, EachLinkTypeWritesItsRow)
{
    const QString local = file(QStringLiteral("Боевой порядок роты.pdf"), "боевой порядок");
    xp::setFileDialogRunner([&](QFileDialog &) { return local; });
    xp::setMethodicalFileSelector([](qint32 &Id, QString &Name) {
        Id = 6;
        Name = QStringLiteral("Положение о курсовых работах.pdf");
        return true;
    });
    // A null Text means the link is picked with the button, which also fills the description;
    // otherwise the text is set directly and the description is typed below.
    const struct
    {
        int Type;
        const char *Text;
        const char *Expected;
    } cases[] = {
        // link, description, link type, resource type, whether a resource and a course link were written, mrid (none: left out)
        {TUMKLinkEditForm::ltFile, nullptr, "Боевой порядок роты.pdf:Боевой порядок роты.pdf:1:1:t:t"},
        {TUMKLinkEditForm::ltMethodical, nullptr,
         "Положение о курсовых работах.pdf:Положение о курсовых работах.pdf:2:0:f:f:6"},
        {TUMKLinkEditForm::ltText, "", ":Конспект без текста:3:3:t:t"},
    };
    for (const auto &c : cases) {
        TUMKLinkEditForm *f = open(0, opener(1, 4));
        ASSERT_TRUE(f);
        f->cbLinkType->setCurrentIndex(c.Type);
        if (c.Text)
            f->edtLink->setText(QString::fromUtf8(c.Text));
        else
            f->edtLinkButtonClick();
        if (c.Type == TUMKLinkEditForm::ltText)
            f->edtDesc->setText(QStringLiteral("Конспект без текста"));
        f->edtRazdel->setEditText(QStringLiteral("Самостоятельная работа"));
        // The highest id before the save lets the query below find the new row alone.
        const QString before = scalar(QStringLiteral("SELECT max(id) FROM umk_links"));
        save(f);
        EXPECT_TRUE(warnings().isEmpty()) << c.Type;
        // The left join keeps the methodical link, which has no resource: its type becomes 0 and
        // both flags "f". concat_ws leaves out nulls, so the file row ends in "t:t" without an
        // mrid while the methodical row ends in "f:f:6".
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', l.link, l.description, l.link_type, "
                                        "coalesce(r.res_type, 0), l.resid IS NOT NULL, l.mcrlid IS NOT NULL, l.mrid) "
                                        "FROM umk_links l LEFT JOIN resources r ON r.resid = l.resid "
                                        "WHERE l.id > %1 AND l.umk = 1 AND l.umk_subtype = 4 "
                                        "AND l.razdel = 'Самостоятельная работа'")
                             .arg(before)),
                  QString::fromUtf8(c.Expected))
            << c.Type;
    }
}

TEST_F(UMKLinkEdit, AFileThatCannotBeReadWritesNothingAndKeepsTheFormOpen)
{
    const QString local = file(QStringLiteral("Пропавший файл.pdf"), "x");
    xp::setFileDialogRunner([&](QFileDialog &) { return local; });
    TUMKLinkEditForm *f = open(0, opener(1, 4));
    ASSERT_TRUE(f);
    f->cbLinkType->setCurrentIndex(TUMKLinkEditForm::ltFile);
    f->edtLinkButtonClick();
    // The file disappears after it was chosen, so the failure comes while saving and not while
    // picking.
    ASSERT_TRUE(QFile::remove(local));
    const QString links = scalar(QStringLiteral("SELECT count(*) FROM umk_links"));
    const QString shared = scalar(QStringLiteral("SELECT count(*) FROM meta_course_resources"));
    save(f);
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Не удалось сохранить ресурс")});
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_FALSE(f->Accepted);
    EXPECT_TRUE(f->isVisible());
    // Both counts must be as before: a failed save may leave neither a link nor a shared resource
    // behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links")), links);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM meta_course_resources")), shared);
}

TEST_F(UMKLinkEdit, ANewLinkWithoutAKitIsRefused)
{
    TUMKLinkEditForm *f = open(0);
    ASSERT_TRUE(f);
    // With the type, link and description all given, the missing kit is the one reason left for
    // the refusal.
    ASSERT_TRUE(SelectComboByKey(f->cbSubtype, 1));
    f->edtLink->setText(QStringLiteral("https://nowhere.mil.local"));
    f->edtDesc->setText(QStringLiteral("Без комплекса"));
    const QString resources = scalar(QStringLiteral("SELECT count(*) FROM resources"));
    save(f);
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Не задан учебно-методический комплекс")});
    // The refusal must also leave no resource without a link to it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM resources")), resources);
}

TEST_F(UMKLinkEdit, AStoredLinkKeepsItsTypeAndWithoutAKitItsKit)
{
    const QString url = scalar(QStringLiteral("SELECT min(id) FROM umk_links WHERE umk = 1 AND link_type = 0"));
    const QString text = scalar(QStringLiteral("SELECT min(id) FROM umk_links WHERE umk = 1 AND link_type = 3"));
    // min over no rows is null and reads as an empty text, which toInt would turn into 0 and so
    // open a new record instead of a stored one.
    ASSERT_FALSE(url.isEmpty());
    ASSERT_FALSE(text.isEmpty());

    TUMKLinkEditForm *f = open(text.toInt(), opener(1, 5));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->cbLinkType->isEnabled());
    EXPECT_FALSE(f->edtLink->isEnabled());

    // Opened from elsewhere, the address is retyped and the kit stays.
    f = open(url.toInt());
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->cbLinkType->isEnabled());
    EXPECT_TRUE(f->edtLink->isEnabled());
    EXPECT_EQ(f->cbLinkType->currentIndex(), TUMKLinkEditForm::ltURL);
    const QString subtype = scalar(QStringLiteral("SELECT umk_subtype FROM umk_links WHERE id = %1").arg(url));
    // Without an opener the type has to come from the stored row.
    EXPECT_EQ(QString::number(f->ResourceType), subtype);
    f->edtLink->setText(QStringLiteral("https://tactics.mil.local/new"));
    save(f);
    EXPECT_TRUE(warnings().isEmpty());
    // The form was opened without a kit, and saving must not overwrite the stored one: umk is
    // still 1, the type and link type 0 are unchanged, and just the address is new.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', umk, umk_subtype, link_type, link) FROM umk_links WHERE id = %1")
                         .arg(url)),
              QStringLiteral("1:%1:0:https://tactics.mil.local/new").arg(subtype));
}

} // namespace

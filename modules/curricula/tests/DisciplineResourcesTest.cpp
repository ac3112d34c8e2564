// The resources frame of head disciplines and disciplines and the resource
// picker of a teaching kit against the real data service: subsection nodes,
// shared resources, the kit copies, the deletion refusals and the picker's
// two kinds of keys.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MetaCourseResourceEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "TImageList.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"
#include "xpDisciplineResourcesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// Head discipline 71 with disciplines 711 (kit 721) and 712 (kits 722 and
// 723); head discipline 72 with discipline 713. Section 1 holds a shared
// resource and three of one subsection name in two spellings; section 2 an
// archived one; section 4 the resources whose kit copies change.
const char *const kDisciplineResourcesSql = R"SQL(
INSERT INTO meta_course (id, name) VALUES (71, 'Тактика'), (72, 'История');
INSERT INTO courses (cid, title, meta_course) VALUES (711, 'Общая тактика', 71), (712, 'Тактика связи', 71), (713, 'История войн', 72);
INSERT INTO umk (id, cid) VALUES (721, 711), (722, 712), (723, 712), (724, 713);
INSERT INTO resources (resid, res_type, title) VALUES (731, 0, 'r1'), (732, 1, 'r2'), (733, 3, 'r3'), (734, 2, 'r4'), (735, 1, 'r5'),
  (736, 0, 'r6'), (737, 0, 'r7'), (738, 1, 'r8');
INSERT INTO meta_course_resources (mcrid, resid, title, descript, code, mcid, res_section, subsection, status, shared) VALUES
  (741, 731, 'Устав', 'Боевой устав', 'У-1', 71, 1, 'Нормативные документы', 2, 1),
  (742, 732, 'Схема', 'Схема обороны', NULL, 71, 1, 'Нормативные документы', 2, 0),
  (743, 733, 'Учебник', 'Учебник тактики', NULL, 71, 1, 'нормативные документы', 2, 0),
  (744, 734, 'Пособие', 'Старое пособие', NULL, 71, 2, NULL, 5, 0),
  (745, 735, 'Задачи', 'Сборник задач', NULL, 71, 1, NULL, 2, 0),
  (746, 736, 'Бывший общий', 'Был общим', NULL, 71, 4, NULL, 2, 0),
  (747, 737, 'Отозванный', 'Статус 0', NULL, 71, 4, NULL, 0, 1),
  (748, 738, 'Карта', 'Карта района', 'К-2', 71, 4, 'Карты', 2, 1);
INSERT INTO meta_course_resource_links (mcrlid, mcrid, owner_type, owner_id, descript) VALUES
  (751, 742, 1, 711, NULL), (752, 743, 1, 711, 'Учебник с пометками'), (753, 742, 1, 712, NULL);
INSERT INTO umk_links (id, umk, umk_subtype, link, mcrlid, resid) VALUES
  (761, 721, 3, 'Схема', 751, 732), (762, 722, 4, 'Бывший общий', -746, 736), (763, 721, 4, 'Отозванный', -747, 737),
  (764, 723, 4, 'Карта своя', NULL, 738), (765, 721, 1, 'старое', -741, 731);
)SQL";

// The rows are seeded once for the suite, so changes made by one test can be met by the next.
// Tests therefore rebuild a table they depend on, or put back rows they took out. The raw SQL uses
// fixed ids, which the expected strings below quote: 74x is a resource of a head discipline, 75x a
// link to it, 72x a kit.
class DisciplineResources : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf returns the error text, empty on success. The ASSERT reports a broken seed here,
        // where the cause is visible, and not through odd trees later.
        const QString error = db().errorOf(QString::fromUtf8(kDisciplineResourcesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The service is handed over by address and belongs to the fixture, so it has to be
        // withdrawn before the fixture object goes away.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The frame is destroyed first, while the access service is still installed; the service
        // is cleared next and the base class torn down last.
        m_frame.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Builds a frame and takes it through the order that the tests rely on: show, context, page,
    // load. OwnerType 0 with OwnerId 71 means the head discipline itself, 1 with 711 a discipline
    // under it. Page counts from 0 while res_section counts from 1, so page 3 shows section 4. The
    // fixture owns the result, and the next call destroys it together with its nodes.
    TxpDisciplineResourcesFrame *frame(int OwnerType, int OwnerId, bool ReadOnly = false, int Page = 0)
    {
        m_frame = std::make_unique<TxpDisciplineResourcesFrame>();
        m_frame->resize(900, 500);
        m_frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->SetContext(71, OwnerType, OwnerId, ReadOnly);
        m_frame->pcResources->setCurrentIndex(Page);
        // The explicit load fills the tree even if Page was already the current tab.
        m_frame->LoadResources();
        return m_frame.get();
    }
    // "title" of a node, "[subsection]" of a subsection, children indented.
    QStringList tree() const
    {
        QStringList out;
        TVirtualStringTree *t = m_frame->vtResources;
        // GetNext goes down into children before the next sibling, so the list reads from top to
        // bottom as on screen. Link 751 below a subsection gives "  Схема/751"; a resource without
        // a link has Mcrlid 0 and gives "/0".
        for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) {
            const TResourceNodeData *d = TxpDisciplineResourcesFrame::NodeData(n);
            const QString indent = t->NodeParent(n) ? QStringLiteral("  ") : QString();
            out << indent + (d->IsSubsection ? QStringLiteral("[") + d->Title + QStringLiteral("]")
                                             : d->Title + QStringLiteral("/") + QString::number(d->Mcrlid));
        }
        return out;
    }
    // Searches by resource title and not by the text of column 0, which shows the description.
    // Subsection nodes are passed over, the first match wins, and a missing title gives nullptr.
    // Fetch the node again after each reload.
    PVirtualNode node(const QString &Title) const
    {
        TVirtualStringTree *t = m_frame->vtResources;
        for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n))
            if (!TxpDisciplineResourcesFrame::NodeData(n)->IsSubsection && TxpDisciplineResourcesFrame::NodeData(n)->Title == Title)
                return n;
        return nullptr;
    }
    // Deletes the node's resource through the button; the boxes seen.
    QStringList remove(const QString &Title, const QStringList &Presses)
    {
        // The deletion works on the focused node. The title must exist in the tree, or the focus
        // is set to nullptr.
        m_frame->vtResources->SetFocusedNode(node(Title));
        // The answers have to be queued before the click, since the message box blocks inside
        // DeleteButtonClick until it is closed.
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            driver.press(p);
        m_frame->DeleteButtonClick();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.title + QStringLiteral(": ") + seen.text;
        // A press left over means that fewer boxes appeared than the caller expected.
        EXPECT_EQ(driver.pending(), 0);
        return out;
    }
    // Flattens the kit table to kit:mcrlid:link. A positive mcrlid is a link, a negative one is
    // minus the mcrid of a resource copied without a link, and "-" stands for null, a row of the
    // kit's own. Ordering is numeric with nulls last within a kit, so -748 comes before -741 and
    // 751.
    QString kit() { return scalar(QStringLiteral("select string_agg(umk || ':' || coalesce(mcrlid::text, '-') || ':' || coalesce(link, ''), ',' "
                                                 "order by umk, mcrlid) from umk_links")); }

    // Declared before m_frame: members are destroyed in reverse order, so the service outlives the
    // frame.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpDisciplineResourcesFrame> m_frame;
};

TEST_F(DisciplineResources, SubsectionsGroupByExactNameAndTheButtonsFollowTheFirstNode)
{
    // The expected order fits rows sorted by description, with a subsection node placed where its
    // first resource turns up. "Боевой устав" opens the first group, "Сборник задач" follows as a
    // loose node, "Схема обороны" joins the group already open, and "Учебник тактики" opens the
    // group in the other spelling.
    TxpDisciplineResourcesFrame *f = frame(0, 71);
    EXPECT_EQ(tree(), (QStringList{"[Нормативные документы]", "  Устав/0", "  Схема/0", "Задачи/0", "[нормативные документы]",
                                   "  Учебник/0"}));
    TVirtualStringTree *t = f->vtResources;
    // Column 0 holds the description, column 1 the name of res_type (0 is "Ссылка", 3 is "Печ.
    // издание") and column 2 the name of the status (2 is "Действующий").
    EXPECT_EQ(t->Text(node(QStringLiteral("Устав")), 0), QStringLiteral("Боевой устав"));
    EXPECT_EQ(t->Text(node(QStringLiteral("Устав")), 1), QStringLiteral("Ссылка"));
    EXPECT_EQ(t->Text(node(QStringLiteral("Устав")), 2), QStringLiteral("Действующий"));
    EXPECT_EQ(t->Text(node(QStringLiteral("Учебник")), 1), QStringLiteral("Печ. издание"));
    EXPECT_EQ(t->Text(t->GetFirst(), 0), QStringLiteral("Нормативные документы"));
    EXPECT_EQ(t->Text(t->GetFirst(), 1), QString());
    EXPECT_TRUE(TxpDisciplineResourcesFrame::NodeData(node(QStringLiteral("Схема")))->InSubsection);
    EXPECT_FALSE(TxpDisciplineResourcesFrame::NodeData(node(QStringLiteral("Задачи")))->InSubsection);
    EXPECT_TRUE(t->Expanded(t->GetFirst()));
    EXPECT_FALSE(f->EditButton->isEnabled()) << "the first node is a subsection";
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    EXPECT_FALSE(f->AddFromMetaButton->isVisibleTo(f)) << "a head discipline takes over nothing";
    // The type filter: files only.
    f->cxTypeFliter->setCurrentIndex(2);
    // Filter index 2 matches res_type 1, as index 0 is taken by "no filter". Without "Боевой
    // устав" the group is first opened by "Схема обороны", so the loose "Сборник задач" now
    // precedes it.
    EXPECT_EQ(tree(), (QStringList{"Задачи/0", "[Нормативные документы]", "  Схема/0"}));
    f->cxTypeFliter->setCurrentIndex(0);
    // Section 2: an archived resource in grey; a first node of its own enables the buttons.
    f->pcResources->setCurrentIndex(1);
    EXPECT_EQ(tree(), (QStringList{"Пособие/0"}));
    EXPECT_EQ(t->GetFirst()->foreground(0).color(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(f->EditButton->isEnabled());
    EXPECT_TRUE(f->DeleteButton->isEnabled());
    // Read-only: no adding or deleting.
    frame(0, 71, true, 1);
    // The call above replaced the frame, so f and t point to a destroyed one and m_frame has to be
    // used from here on.
    EXPECT_FALSE(m_frame->AddButton->isEnabled());
    EXPECT_FALSE(m_frame->DeleteButton->isEnabled());
    EXPECT_TRUE(m_frame->EditButton->isEnabled());
}

TEST_F(DisciplineResources, ADisciplineListsItsLinksAndTheSharedResourcesWithoutALink)
{
    // For discipline 711 the tree joins its links 751 and 752 with shared resource 741, which has
    // no link and shows 0. Resource 745 is neither shared nor linked and stays out.
    TxpDisciplineResourcesFrame *f = frame(1, 711);
    EXPECT_EQ(tree(), (QStringList{"[Нормативные документы]", "  Схема/751", "  Устав/0", "[нормативные документы]", "  Учебник/752"}));
    // The description stored with the link takes precedence over "Учебник тактики" of the
    // resource; link 751 has none of its own.
    EXPECT_EQ(f->vtResources->Text(node(QStringLiteral("Учебник")), 0), QStringLiteral("Учебник с пометками"));
    EXPECT_TRUE(f->AddFromMetaButton->isVisibleTo(f));
    // The archive is not listed for a discipline.
    f->pcResources->setCurrentIndex(1);
    EXPECT_TRUE(tree().isEmpty());
    EXPECT_FALSE(f->EditButton->isEnabled());
    // A first node that is a shared resource without its own link; a
    // resource in status 0 is still listed.
    db().errorOf(QStringLiteral("UPDATE meta_course_resources SET subsection = NULL WHERE mcrid = 748"));
    f->pcResources->setCurrentIndex(3);
    db().errorOf(QStringLiteral("UPDATE meta_course_resources SET subsection = 'Карты' WHERE mcrid = 748"));
    // 746 lies in the same section but is neither shared nor linked to 711, so it is missing here.
    EXPECT_EQ(tree(), (QStringList{"Карта/0", "Отозванный/0"}));
    EXPECT_FALSE(f->EditButton->isEnabled());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
}

TEST_F(DisciplineResources, TheSharedColumnAndSubsectionsArePainted)
{
    TxpDisciplineResourcesFrame *f = frame(0, 71);
    // Paints one cell on a white image, so a cell without a background of its own stays white. The
    // painter is ended before the image is returned.
    auto paint = [f](PVirtualNode Node, int Column) {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        f->vtResources->PaintCellBackground(&p, Node, Column, QRect(0, 0, 40, 20));
        p.end();
        return image;
    };
    const QImage shared = paint(node(QStringLiteral("Устав")), 3);
    const QImage own = paint(node(QStringLiteral("Схема")), 3);
    // Draws the checkbox image on the same white ground, so transparent pixels blend alike and the
    // images can be compared exactly.
    auto onWhite = [f](int Index) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawPixmap(0, 0, f->ilCheckbox->Image(Index));
        return image;
    };
    const QImage on = onWhite(1);
    const QImage off = onWhite(0);
    // If the two images were equal, for instance both blank, the comparisons below would prove
    // nothing.
    ASSERT_NE(on, off);
    // A 16 by 16 image centred in the 40 by 20 cell starts at (40 - 16) / 2 = 12 and (20 - 16) / 2
    // = 2.
    EXPECT_EQ(shared.copy(12, 2, 16, 16), on) << "image 1, centred";
    EXPECT_EQ(own.copy(12, 2, 16, 16), off);
    EXPECT_EQ(QColor(paint(f->vtResources->GetFirst(), 0).pixel(5, 5)), QColor(0xA6, 0xCB, 0xF0));
    EXPECT_EQ(QColor(paint(node(QStringLiteral("Схема")), 0).pixel(5, 5)), QColor(Qt::white));
}

TEST_F(DisciplineResources, OpeningAHeadDisciplineSynchronisesTheKitCopies)
{
    // Other tests open the head discipline too and thereby change the copies, so the kit table is
    // set back to its seed first.
    db().errorOf(QStringLiteral("DELETE FROM umk_links; INSERT INTO umk_links (id, umk, umk_subtype, link, mcrlid, resid) VALUES "
                                "(761, 721, 3, 'Схема', 751, 732), (762, 722, 4, 'Бывший общий', -746, 736), "
                                "(763, 721, 4, 'Отозванный', -747, 737), (764, 723, 4, 'Карта своя', NULL, 738), "
                                "(765, 721, 1, 'старое', -741, 731)"));
    const QString before = kit();
    // The synchronisation runs even though the frame is read-only: that flag concerns the buttons,
    // not the kit copies.
    frame(0, 71, true);
    // 746 unshared and 747 in status 0 lose their copies; 741 is updated in
    // kit 721 and copied into 722 (the smaller kit of 712); 748 goes to 721
    // only, 712 having a row of its resource already.
    EXPECT_EQ(kit().toStdString(), "721:-748:Карта,721:-741:Устав,721:751:Схема,722:-741:Устав,723:-:Карта своя") << before.toStdString();
    // The copy takes umk_subtype from res_section and razdel from the subsection. link_type is 1
    // for resource type 0 here, and 0 for type 1 in the next query.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', umk_subtype, description, link_type, razdel, code, resid) from umk_links "
                                    "where umk = 722 and mcrlid = -741")),
              QStringLiteral("1/Боевой устав/1/Нормативные документы/У-1/731"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', umk_subtype, description, coalesce(link_type::text, 'null'), razdel, code) "
                                    "from umk_links where umk = 721 and mcrlid = -748")),
              QStringLiteral("4/Карта района/0/Карты/К-2"));
    // Once per discipline.
    frame(1, 712);
    // Opening discipline 712 adds no second copy: 741 still has one row in kit 721 and one in 722.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from umk_links where mcrlid = -741")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from umk_links where mcrlid = -748")), QStringLiteral("1"));
}

TEST_F(DisciplineResources, DeletionRefusesSharedAndReferencedResourcesAndAsksOtherwise)
{
    frame(1, 711);
    const QString info = QStringLiteral("Информация: ");
    // The shared state is tested before anything is asked, so a single "Ок" closes the box.
    EXPECT_EQ(remove(QStringLiteral("Устав"), {QStringLiteral("Ок")}), QStringList{info + QStringLiteral("Нельзя удалять общий ресурс")});
    // Link 751 is used by a row of kit 721, which blocks its deletion.
    EXPECT_EQ(remove(QStringLiteral("Схема"), {QStringLiteral("Ок")}),
              QStringList{info + QStringLiteral("Есть ссылки на \"Схема\" в ЭУМК, удаление невозможно")});
    // Link 752 occurs in no kit row, so the question is asked; "Нет" must leave the link in place.
    EXPECT_EQ(remove(QStringLiteral("Учебник"), {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Подтверждение: Вы уверены, что хотите удалить \"Учебник\"?")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from meta_course_resource_links where mcrlid = 752")), QStringLiteral("1"));
    remove(QStringLiteral("Учебник"), {QStringLiteral("Да")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from meta_course_resource_links where mcrlid = 752")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from meta_course_resources where mcrid = 743")), QStringLiteral("1"))
        << "a discipline deletes its link only";
    EXPECT_EQ(node(QStringLiteral("Учебник")), nullptr) << "reloaded";

    // The same titles now stand for the resources themselves. 742 is refused because links 751 and
    // 753 point to it, while 745 has no link and its row is deleted.
    frame(0, 71);
    EXPECT_EQ(remove(QStringLiteral("Схема"), {QStringLiteral("Ок")}),
              QStringList{info + QStringLiteral("Есть ссылки на \"Схема\" в справочнике \"Дисциплины РПД\", удаление невозможно")});
    remove(QStringLiteral("Задачи"), {QStringLiteral("Да")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from meta_course_resources where mcrid = 745")), QStringLiteral("0"));
    // A subsection node does nothing.
    m_frame->vtResources->SetFocusedNode(m_frame->vtResources->GetFirst());
    // No answer is queued, as no box is expected; an empty list of seen boxes proves that the
    // click returned at once.
    xp::testing::ModalDriver none;
    m_frame->DeleteButtonClick();
    EXPECT_TRUE(none.seen().isEmpty());
    // Puts back resource 745 and link 752 under their old ids, because other tests name both.
    db().errorOf(QStringLiteral("INSERT INTO meta_course_resources (mcrid, resid, title, descript, mcid, res_section, status, shared) "
                                "VALUES (745, 735, 'Задачи', 'Сборник задач', 71, 1, 2, 0); "
                                "INSERT INTO meta_course_resource_links (mcrlid, mcrid, owner_type, owner_id, descript) "
                                "VALUES (752, 743, 1, 711, 'Учебник с пометками')"));
}

TEST_F(DisciplineResources, TheButtonsAreLaidOutLeftToRightAndTheFilterRight)
{
    TxpDisciplineResourcesFrame *f = frame(1, 711);
    // A filter other than 0 is chosen first, to show that ArrangeButtons resets it.
    f->cxTypeFliter->setCurrentIndex(3);
    f->ArrangeButtons();
    EXPECT_EQ(f->cxTypeFliter->currentIndex(), 0);
    // The first button starts 8 pixels from the left, and each next one 8 pixels after the right
    // edge of the one before. The widths are read from the widgets, so the check doesn't depend on
    // the font.
    int x = 8;
    for (QWidget *b : {static_cast<QWidget *>(f->AddFromMetaButton), static_cast<QWidget *>(f->AddButton),
                       static_cast<QWidget *>(f->EditButton), static_cast<QWidget *>(f->DeleteButton)}) {
        EXPECT_EQ(b->x(), x) << b->objectName().toStdString();
        x = b->x() + b->width() + 8;
    }
    // The filter ends 8 pixels before the right edge of the panel, and its label ends 4 pixels
    // before the filter.
    EXPECT_EQ(f->cxTypeFliter->x() + f->cxTypeFliter->width(), f->pResourceEdit->width() - 8);
    EXPECT_EQ(f->lTypeFilter->x() + f->lTypeFilter->width(), f->cxTypeFliter->x() - 4);
    frame(0, 71);
    EXPECT_EQ(m_frame->AddButton->x(), 8) << "without the hidden take-over button";
}

TEST_F(DisciplineResources, ThePickerUnitesLinksAndUnlinkedResourcesOfTheHeadDiscipline)
{
    // Turns the picker's rows into "key:title". The title column is looked up by caption and the
    // list is sorted, so neither column order nor grid order matters.
    auto rows = [](TUMKResourceSelectForm *p) {
        QStringList out;
        xp::MemTable *t = p->DataSource()->MemTable();
        const int key = t->indexOfField(u"id");
        int title = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == QStringLiteral("Название"))
                title = i;
        if (key < 0 || title < 0) {
            // ADD_FAILURE with a return is used because ASSERT macros need a function that returns
            // void.
            ADD_FAILURE() << "no key or title column";
            return out;
        }
        for (int r = 0; r < t->recordCount(); ++r) {
            const qint64 k = t->value(r, key).toLongLong();
            // Both kinds of ids share one key column. A key from UnlinkedKeyBase upwards is a
            // resource without a link, so base + 741 gives "m741"; a smaller key is the mcrlid
            // itself, such as 752.
            out << (k >= TUMKResourceSelectForm::UnlinkedKeyBase ? QStringLiteral("m%1").arg(k - TUMKResourceSelectForm::UnlinkedKeyBase)
                                                                   : QString::number(k)) +
                       QStringLiteral(":") + t->text(r, title);
        }
        out.sort();
        return out;
    };
    auto picker = std::make_unique<TUMKResourceSelectForm>();
    // The kit and section are set before the form is shown. From kit 721 the form preselects its
    // discipline 711 and head discipline 71; section 0 means all sections.
    picker->UmkId = 721;
    picker->Section = 0;
    picker->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выбор ресурса"));
    EXPECT_EQ(picker->cxMetacourse->currentText(), QStringLiteral("Тактика"));
    EXPECT_EQ(picker->CxCourse->currentText(), QStringLiteral("Общая тактика"));
    EXPECT_EQ(picker->cxSection->currentIndex(), 0);
    // All sections: link 751 is in the kit (in section 3) and is left out.
    EXPECT_EQ(rows(picker.get()), (QStringList{"752:Учебник", "m741:Устав", "m745:Задачи", "m746:Бывший общий", "m748:Карта"}));
    // Section 1: the kit row of 751 lies in another section.
    picker->cxSection->setCurrentIndex(1);
    picker->NextButton->click();
    // 746 and 748 belong to section 4 and drop out. 741 is still offered although kit 721 has a
    // copy of it under -741.
    EXPECT_EQ(rows(picker.get()), (QStringList{"751:Схема", "752:Учебник", "m741:Устав", "m745:Задачи"}));
    // Files only, all disciplines of the head discipline.
    picker->cxType->setCurrentIndex(2);
    picker->CxCourse->setCurrentIndex(0);
    picker->NextButton->click();
    // Resource 742 appears twice because each link is a row of its own: 751 for discipline 711 and
    // 753 for 712. 741 and 743 are of other types.
    EXPECT_EQ(rows(picker.get()), (QStringList{"751:Схема", "753:Схема", "m745:Задачи"}));
    // Another head discipline refills the disciplines and resets them to "Все".
    picker->cxMetacourse->setCurrentIndex(picker->cxMetacourse->findText(QStringLiteral("История")));
    // Two entries: "Все" at index 0 and the one discipline of that head discipline.
    EXPECT_EQ(picker->CxCourse->count(), 2);
    EXPECT_EQ(picker->CxCourse->currentIndex(), 0);
    EXPECT_EQ(picker->CxCourse->itemText(1), QStringLiteral("История войн"));
    picker->hide();
}

TEST_F(DisciplineResources, AddAndEditOpenTheResourceFormWithTheFrameInputs)
{
    TxpDisciplineResourcesFrame *f = frame(1, 711);
    f->pcResources->setCurrentIndex(0);
    // The field order matters: the braces in the recorder below fill the struct by position.
    struct Inputs
    {
        int id, meta, section, type, ownerType, ownerId, link;
    };
    QList<Inputs> seen;
    // Runs while the form is open, copies its inputs and closes it, which lets the blocked click
    // return. CloseWithoutQuestion keeps a further box from appearing on close.
    auto record = [&seen](QWidget *modal) {
        auto *form = qobject_cast<TMetaCourseResourceEditForm *>(modal);
        ASSERT_NE(form, nullptr);
        seen << Inputs{form->ID.toInt(), form->MetaCourseId, form->ResSection, form->ResourceType, form->OwnerType,
                       form->OwnerId, form->LinkId};
        form->CloseWithoutQuestion = true;
        form->close();
    };
    {
        xp::testing::ModalDriver driver;
        driver.then(record);
        f->AddButton->click();
    }
    f->vtResources->SetFocusedNode(node(QStringLiteral("Учебник")));
    {
        xp::testing::ModalDriver driver;
        driver.then(record);
        f->EditButtonClick();
    }
    // Stops here if a form didn't open, as the lines below index both entries.
    ASSERT_EQ(seen.size(), 2);
    // A new resource has id 0 and link 0. Its type is left out of the comparison.
    EXPECT_EQ((std::vector<int>{seen[0].id, seen[0].meta, seen[0].section, seen[0].ownerType, seen[0].ownerId, seen[0].link}),
              (std::vector<int>{0, 71, 1, 1, 711, 0}))
        << "the head discipline looked up from the discipline";
    // Editing passes both keys: 743 for the resource and 752 for the link through which discipline
    // 711 sees it.
    EXPECT_EQ((std::vector<int>{seen[1].id, seen[1].meta, seen[1].section, seen[1].type, seen[1].ownerType, seen[1].ownerId, seen[1].link}),
              (std::vector<int>{743, 71, 1, 3, 1, 711, 752}));
    EXPECT_EQ(f->vtResources->FocusedNode(), f->vtResources->GetFirst()) << "the first node after an edit";
}

TEST_F(DisciplineResources, TakingOverLinksTheUnsharedResourcesOfTheHeadDiscipline)
{
    TxpDisciplineResourcesFrame *f = frame(1, 711);
    QStringList offered;
    {
        xp::testing::ModalDriver driver;
        // A busy window opens before the lookup form, so the driver lets it pass and the handler
        // gets the picker. This is why two windows are counted below.
        driver.passBusyWindows();
        driver.then([&offered](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className() << " " << modal->windowTitle().toStdString();
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0) + QStringLiteral(":") + t->text(r, 1) + QStringLiteral(":") + t->text(r, 3) +
                               QStringLiteral(":") + t->text(r, 4);
            picker->SelectButton->click();
        });
        f->AddFromMetaButton->click();
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen().back().title, QStringLiteral("Ресурсы"));
    }
    // 742 and 743 are already linked to 711, and 741 is shared, which leaves 745 in section 1. The
    // unshared 744 and 746 lie in sections 2 and 4, not on the open page.
    EXPECT_EQ(offered, QStringList{QStringLiteral("745:Задачи:Файл:Основные образовательные ресурсы")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from meta_course_resource_links where mcrid = 745 and owner_type = 1 and owner_id = 711")),
              QStringLiteral("1"));
    ASSERT_NE(node(QStringLiteral("Задачи")), nullptr) << "reloaded";
    // Before the take-over 745 wasn't listed for 711 at all; now it appears with the id of its new
    // link.
    EXPECT_GT(TxpDisciplineResourcesFrame::NodeData(node(QStringLiteral("Задачи")))->Mcrlid, 0);
}

} // namespace

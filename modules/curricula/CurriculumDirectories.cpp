/*
 * Registers the directory lists and record forms used with curricula, and builds the filter row
 * that sits above such a list. The row comes first: it wraps a panel in the client area, and the
 * combo and button helpers take their parent widget from that row. The registered list factories
 * then create a form from the request they are given.
 */
#include "CurriculumDirectories.h"

#include "AdvGlowButton.h"
#include "AttestationFormEditUnit.h"
#include "CurriculumListPanel.h"
#include "DisciplinesSimpleLookFormUnit.h"
#include "LessonClassEditFormUnit.h"
#include "ListFormEntry.h"
#include "MetaCourseResources.h"
#include "ModuleContract.h"
#include "controlformeditformunit.h"
#include "curriculumpracticelookformunit.h"
#include "cxComboBox.h"
#include "xpDisciplineGroupsLookFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpEducationYearsLookFormUnit.h"
#include "xpLookFormUnit.h"
#include "xpMilitaryProfessionLookFormUnit.h"
#include "xpTermsListLookFormUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace xp {

QHBoxLayout *curriculumListFilterRow(QWidget *ClientArea)
{
    auto *top = new QWidget(ClientArea);
    top->setObjectName(QStringLiteral("TopPanel"));
    // Constructing the layout on the panel installs it there, which is what lets the combo and
    // button helpers reach the panel through Row->parentWidget().
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // The client area must already have a box layout for the panel to land on top; with another
    // kind of layout, or none, the panel is created but not placed.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea->layout()))
        root->insertWidget(0, top);
    return row;
}

TcxComboBox *curriculumListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption, const QStringList &Items)
{
    QWidget *parent = Row->parentWidget();
    auto *label = new QLabel(Caption, parent);
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->addItems(Items);
    // An empty list leaves nothing selected; otherwise the first item is current from the start,
    // so put the default choice first.
    c->setCurrentIndex(Items.isEmpty() ? -1 : 0);
    c->loaded();
    label->setBuddy(c);
    Row->addWidget(label);
    Row->addWidget(c);
    return c;
}

TAdvGlowButton *curriculumListButton(QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Row->parentWidget());
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // In a dialog, Enter typed in another field can press an auto-default button; this keeps the
    // filter buttons out of that.
    b->setAutoDefault(false);
    Row->addWidget(b);
    return b;
}

} // namespace xp

namespace {

// A list the main window opens under its class name with what its command hands over.
template <class T> void registerCurriculumList(xp::TModuleRegistry &Registry, const QString &Name)
{
    // Only the owner reaches the constructor, so T must be constructible from it alone.
    Registry.RegisterForm(Name, xp::ListFormEntry<T>([](const xp::TFormRequest &r) { return new T(r.Owner); }));
}

} // namespace

void registerCurriculumCompetenceForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterForm(QStringLiteral("CreateDisciplinesSimpleLookForm"),
                          xp::ListFormEntry<TDisciplinesSimpleLookForm>([](const xp::TFormRequest &r) {
                              // Unlike the lists below, this one takes its table, key and title
                              // fields at creation, so it cannot use registerCurriculumList.
                              return CreateDisciplinesSimpleLookForm(r.TableName, r.KeyField, r.Owner, r.TitleField);
                          }));
    registerCurriculumList<TxpDisciplineGroupsLookForm>(Registry, QStringLiteral("TxpDisciplineGroupsLookForm"));
    registerCurriculumList<TCurriculumPracticeLookForm>(Registry, QStringLiteral("TCurriculumPracticeLookForm"));
    registerCurriculumList<TxpMilitaryProfessionLookForm>(Registry, QStringLiteral("TxpMilitaryProfessionLookForm"));
    registerCurriculumList<TxpEducationYearsLookForm>(Registry, QStringLiteral("TxpEducationYearsLookForm"));
    registerCurriculumList<TxpTermsListLookForm>(Registry, QStringLiteral("TxpTermsListLookForm"));

    Registry.RegisterRecordForm<TAttestationFormEdit>(QStringLiteral("attestation_forms"));
    Registry.RegisterRecordForm<TControlFormEditForm>(QStringLiteral("control_forms"));
    // The lesson-type form of the reference books wins whatever the order.
    if (!EditFormRegistry().FindRegistration(QStringLiteral("eventtools"), QString()))
        Registry.RegisterRecordForm<TLessonClassEditForm>(QStringLiteral("eventtools"));
}

#include "OrgUnitEditForm.h"

#include "Field.h"
#include "RefBookForm.h"
#include "qdmButtonEdit.h"

#include <QTabWidget>
#include <QVBoxLayout>

TxpOrgUnitEditForm::TxpOrgUnitEditForm(QObject *Owner, xp::TOrgUnitKind Kind)
    : TxpEditForm(Owner, TDeferredCreate{}), Unit(std::move(Kind))
{
}

void TxpOrgUnitEditForm::makePages(std::initializer_list<TPage> Pages)
{
    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    for (const TPage &p : Pages) {
        *p.Page = new QWidget(PageControl);
        (*p.Page)->setObjectName(QString::fromLatin1(p.Name));
        PageControl->addTab(*p.Page, QString::fromUtf8(p.Caption));
    }
}

void TxpOrgUnitEditForm::setPageVisible(QWidget *Page, bool Visible)
{
    PageControl->setTabVisible(PageControl->indexOf(Page), Visible);
}

qint32 TxpOrgUnitEditForm::key() const
{
    return xp::recordKey(this);
}

void TxpOrgUnitEditForm::setField(const char *Name, const QVariant &Value)
{
    xp::setRowField(this, Name, Value);
}

bool TxpOrgUnitEditForm::fieldEmpty(const char *Name) const
{
    TField *f = xp::rowField(this, QString::fromLatin1(Name));
    return !f || f->IsNull() || f->AsInteger() == 0;
}

qint32 TxpOrgUnitEditForm::SuperiorId() const
{
    return edtTopDivision->KeyValue();
}

QString TxpOrgUnitEditForm::SuperiorCode() const
{
    return edtTopDivision->Text();
}

#include "CathedraViewLoading.h"

#include "xpFindIndicatorFormUnit.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

const char *const TCathedraViewLoading::Caption = "Загрузка...";
const char *const TCathedraViewLoading::Detail = "Идет загрузка данных";

TCathedraViewLoading::TCathedraViewLoading(QWidget *View, TxpFindIndicatorForm *Host, QObject *OwnOwner, int Max,
                                           int Position)
    : m_view(View), m_host(Host != nullptr)
{
    m_indicator = Host ? Host : new TxpFindIndicatorForm(OwnOwner);
    if (m_view)
        m_view->setEnabled(false);
    m_indicator->SetMax(Max);
    m_indicator->SetPosition(Position);
    if (m_host)
        CentreInParent(m_indicator);
    Present(m_indicator, QString::fromUtf8(Detail));
}

TCathedraViewLoading::~TCathedraViewLoading()
{
    if (m_view)
        m_view->setEnabled(true);
    if (!m_indicator)
        return;
    if (m_host)
        m_indicator->hide();
    else
        delete m_indicator.data();
}

void TCathedraViewLoading::Step()
{
    if (m_indicator)
        m_indicator->StepBy(1);
}

void TCathedraViewLoading::CentreInParent(TxpFindIndicatorForm *Indicator)
{
    const QWidget *parent = Indicator ? Indicator->parentWidget() : nullptr;
    if (!parent)
        return;
    const QRect client = parent->contentsRect();
    Indicator->move((client.width() - Indicator->width()) / 2, (client.height() - Indicator->height()) / 2);
}

void TCathedraViewLoading::Present(TxpFindIndicatorForm *Indicator, const QString &DetailText)
{
    Indicator->setWindowTitle(QString::fromUtf8(Caption));
    Indicator->SetTitle(QString::fromUtf8(Caption));
    Indicator->SetDetail(DetailText);
    Indicator->show();
    Indicator->raise();
    QCoreApplication::processEvents();
}

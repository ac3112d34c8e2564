/*
 * Builds a bar with a status list and a refresh button, puts it at the top of the client area and
 * returns its widgets, so the caller can read the chosen status in OnRefresh.
 */
#include "xpLookStatusFilter.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "xpFormUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace xp {

TLookStatusFilter AddLookStatusFilter(TxpForm *Form, QWidget *Client, const QString &PanelName,
                                      const QStringList &Statuses, const std::function<void()> &OnRefresh)
{
    TLookStatusFilter bar;
    auto *top = new QWidget(Client);
    top->setObjectName(PanelName);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    bar.Label = new QLabel(QStringLiteral("Статус"), top);
    bar.Status = new TcxComboBox(top);
    bar.Status->setObjectName(QStringLiteral("cbStatus"));
    bar.Status->setStyle(TComboBoxStyle::csDropDownList);
    bar.Status->addItems(Statuses);
    // Indexes start at 0, so with "All", "Open", "Closed" the bar starts on "Open".
    bar.Status->setCurrentIndex(1);
    bar.Status->loaded();
    bar.Label->setBuddy(bar.Status);
    bar.Refresh = new TAdvGlowButton(top);
    bar.Refresh->setObjectName(QStringLiteral("NextButton"));
    bar.Refresh->setText(QStringLiteral("Обновить"));
    row->addWidget(bar.Label);
    row->addWidget(bar.Status);
    row->addWidget(bar.Refresh);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(Client->layout()))
        root->insertWidget(0, top);
    // Form is the context object, so the connection ends with it. OnRefresh is copied into the
    // lambda; whatever it refers to must live as long as the form.
    QObject::connect(bar.Refresh, &QPushButton::clicked, Form,
                     [Form, OnRefresh] { Form->Guard(QStringLiteral("NextButtonClick"), OnRefresh); });
    return bar;
}

} // namespace xp

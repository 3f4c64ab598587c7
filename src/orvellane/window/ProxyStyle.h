#pragma once
// The application style: the platform's default style, except that a click
// on a slider's groove moves the handle straight to the click.

#include <QProxyStyle>

class ProxyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ProxyStyle() = default;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

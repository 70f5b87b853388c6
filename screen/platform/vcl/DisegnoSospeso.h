#pragma once

class QWidget;

namespace vcl {

// Stops a widget's painting while it is filled and gives it back its own setting after: the one it inherits from a
// window changing state is not its own, and set on it for good it would leave the widget unpainted.
class TDisegnoSospeso {
public:
    explicit TDisegnoSospeso(QWidget& widget);
    ~TDisegnoSospeso();
    TDisegnoSospeso(const TDisegnoSospeso&) = delete;
    TDisegnoSospeso& operator=(const TDisegnoSospeso&) = delete;

private:
    QWidget& widget_;
    bool sospeso_;
};

}  // namespace vcl

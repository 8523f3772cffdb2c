#pragma once

#include <QWidget>

class CValueListSet;

// One property page of the configuration tool's tab control. The main window owns the
// configuration model and the current value list set; a page shows them on refresh and takes its
// controls' values back into the model on OK. GUI thread only.
class ToolPage : public QWidget
{
public:
    using QWidget::QWidget;

    // Non-owning; null while no setting is loaded.
    virtual void setValueListSet(CValueListSet* lists) = 0;
    // Copies the configuration model and the value list set into the controls.
    virtual void refresh() = 0;
    // Copies the controls into the configuration model. A field that is not a number in its range
    // is reported; it and the fields taken after it keep the values of the last refresh.
    virtual void commit() = 0;
};

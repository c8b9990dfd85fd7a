// The calculator program: the application title, the main window with
// today's local date and the user's decimal separator, and the message loop.
#include <QApplication>

#include "datelogic/calendar.h"
#include "mainwindow/eventboundary.h"
#include "mainwindow/form1.h"
#include "platform/locale.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    mainwindow::SetApplicationTitle(QStringLiteral("Kestrune Date Calculator"));
    TForm1 form(datelogic::LocalToday(), platform::LocaleDecimalSeparator());
    form.show();
    return QApplication::exec();
}

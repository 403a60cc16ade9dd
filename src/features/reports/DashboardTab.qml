import QtQuick

// Stands in for the dashboard until it is built: the reports page hosts it as its first tab.
Item { property var provider }

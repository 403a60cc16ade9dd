import QtQml

// One group of rows for ColumnasOLista: a title, the rows (a model and the delegate that draws each),
// an optional action button and the text shown when the group has no rows. Plain JS objects with the
// same property names work as groups too.
//
// A row delegate sets its own width from its parent (`width: parent ? parent.width : 0`);
// when it declares `property bool compacta`, the narrow list sets it to true.
QtObject {
    property string titulo
    // An array, a ListModel or any model a Repeater takes.
    property var filas: []
    property Component delegado: null
    // The caller's own button (an add button, for instance), drawn at the end of the header.
    property Component accion: null
    property string textoVacio
}

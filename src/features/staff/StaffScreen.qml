pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Empleados": the restaurant's accounts grouped by role, filtered by a search, each leading to its
// form, its permissions, the preview of what the person sees, and deactivation or reactivation.
PaginaBase {
    id: pantalla
    objectName: "staffScreen"

    // The holders it reads: the application's, unless whoever builds the screen passes others.
    property StaffProvider staffProvider: StaffProvider
    property AuthProvider auth: AuthProvider

    readonly property alias estado: estado

    title: "Empleados"
    ocupada: estado.ocupado
    carga: estado.carga
    avisosDe: estado
    // The list keeps its rows through a reload and under a failure: the load shows as the line under
    // the search and the failure above the list.
    cara: "franja"
    cubre: "soloElFallo"

    StaffScreenState {
        id: estado
        staff: pantalla.staffProvider
        auth: pantalla.auth
    }

    function abrirFormulario(usuario) {
        if (Navegacion.ocupado(pantalla) || !estado.puedeGestionar)
            return null
        return pantalla.abrir(Qt.resolvedUrl("CreateStaffScreen.qml"), usuario ? {existente: usuario} : {})
    }
    function abrirPermisos(usuario) {
        if (Navegacion.ocupado(pantalla) || !estado.puedeGestionar)
            return null
        return pantalla.abrir(Qt.resolvedUrl("StaffPermissionsScreen.qml"), {usuario: usuario})
    }
    function abrirVistaPrevia(usuario) {
        if (Navegacion.ocupado(pantalla) || !estado.puedeGestionar)
            return null
        return pantalla.abrir(Qt.resolvedUrl("VistaPreviaScreen.qml"), {usuario: usuario})
    }
    // An active account is asked about first; an inactive one comes back at once.
    function alternarActivo(usuario) {
        if (usuario.active) {
            dialogoDesactivar.usuario = usuario
            dialogoDesactivar.open()
        } else {
            estado.alternarActivo(usuario)
        }
    }

    acciones: [
        BotonActualizar {
            // Gone, with the right, at the notice that takes it away.
            visible: estado.puedeGestionar
            enabled: estado.puedeGestionar
            onClicked: estado.cargar()
        },
        BotonDeIcono {
            objectName: "botonNuevoEmpleado"
            icono: "person_add"
            ayuda: "Nuevo empleado"
            color: AppTheme.appBarForeground
            visible: estado.puedeGestionar
            enabled: estado.puedeGestionar
            onClicked: pantalla.abrirFormulario(null)
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CampoDeTexto {
            id: busqueda
            objectName: "campoBusqueda"
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 4
            placeholderText: "Buscar por nombre o correo"
            icono: "search"
            font: AppTheme.bodyMedium
            onTextChanged: estado.busqueda = text
        }

        ProgressBar {
            objectName: "progresoDeCarga"
            Layout.fillWidth: true
            visible: estado.carga !== null && estado.carga.ocupado
            indeterminate: true
        }

        FranjaDeFallo {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "estadoVacio"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                visible: estado.vacio
                spacing: 8
                Icono {
                    Layout.alignment: Qt.AlignHCenter
                    nombre: "groups"
                    tamano: 56
                    color: Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.4)
                }
                Label {
                    objectName: "tituloVacio"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Todavía no hay empleados"
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "textoVacio"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Crea una cuenta para cada persona del equipo: el mesero toma pedidos, la cocina ve las comandas y el cajero cobra."
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                }
            }

            ListView {
                id: lista
                objectName: "listaDeEmpleados"
                anchors.fill: parent
                visible: !estado.vacio
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: estado.filas
                ScrollBar.vertical: ScrollBar {}

                // The first row of each role heads its group with the role.
                delegate: Column {
                    id: entrada
                    required property filaDeEmpleado modelData
                    readonly property filaDeEmpleado datos: modelData
                    width: ListView.view ? ListView.view.width : 0

                    Column {
                        objectName: "grupo:" + entrada.datos.rol.value
                        width: parent.width
                        visible: entrada.datos.primeraDelRol
                        Column {
                            width: parent.width
                            topPadding: 14
                            leftPadding: 16
                            rightPadding: 16
                            bottomPadding: 6
                            spacing: 2
                            Label {
                                objectName: "tituloDelGrupo"
                                width: parent.width - 32
                                text: entrada.datos.rol.label
                                font: AppTheme.titleSmall
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "descripcionDelGrupo"
                                width: parent.width - 32
                                text: entrada.datos.rol.description
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.7
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: AppTheme.grosorDivisor
                            color: AppTheme.divider
                        }
                    }

                    ItemDelegate {
                        id: fila
                        readonly property filaDeEmpleado datos: entrada.datos
                        readonly property staffUser usuario: datos.usuario
                        objectName: "empleado:" + fila.usuario.email
                        width: entrada.width
                        height: 64
                        text: fila.usuario.fullName
                        Accessible.name: fila.usuario.fullName
                        enabled: estado.puedeGestionar
                        onClicked: pantalla.abrirFormulario(fila.usuario)

                        // Outside the row's content, which is built later than the row.
                        Menu {
                            id: menu
                            objectName: "menuDeEmpleado"
                            MenuItem {
                                objectName: "menuEditar"
                                text: "Editar"
                                Accessible.name: text
                                onTriggered: pantalla.abrirFormulario(fila.usuario)
                            }
                            MenuItem {
                                objectName: "menuPermisos"
                                text: "Permisos"
                                Accessible.name: text
                                onTriggered: pantalla.abrirPermisos(fila.usuario)
                            }
                            MenuItem {
                                objectName: "menuVerLoQueVe"
                                text: "Ver lo que ve"
                                Accessible.name: text
                                onTriggered: pantalla.abrirVistaPrevia(fila.usuario)
                            }
                            MenuItem {
                                objectName: "menuActivo"
                                text: fila.usuario.active ? "Desactivar" : "Reactivar"
                                Accessible.name: text
                                onTriggered: pantalla.alternarActivo(fila.usuario)
                            }
                        }

                        contentItem: RowLayout {
                            spacing: 12
                            Rectangle {
                                objectName: "avatar"
                                Layout.preferredWidth: 40
                                Layout.preferredHeight: 40
                                radius: 20
                                color: fila.usuario.active ? Estados.ok : "#E4E1DA"
                                Label {
                                    objectName: "inicial"
                                    anchors.centerIn: parent
                                    text: fila.usuario.inicial
                                    font: AppTheme.titleMedium
                                    color: fila.usuario.active ? "#FFFFFF" : "#2B2724"
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Label {
                                        objectName: "nombre"
                                        Layout.fillWidth: implicitWidth > width
                                        Layout.maximumWidth: implicitWidth
                                        text: fila.usuario.fullName
                                        elide: Text.ElideRight
                                        font: AppTheme.bodyLarge
                                        color: AppTheme.text
                                    }
                                    Chip {
                                        objectName: "chipTu"
                                        visible: fila.datos.esYo
                                        texto: "Tú"
                                        color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.15)
                                        colorDelTexto: AppTheme.text
                                    }
                                    Chip {
                                        objectName: "chipInactivo"
                                        visible: !fila.usuario.active
                                        texto: "Inactivo"
                                        color: "#E4E1DA"
                                        colorDelTexto: "#2B2724"
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                                Label {
                                    objectName: "correo"
                                    Layout.fillWidth: true
                                    text: fila.usuario.email
                                    elide: Text.ElideRight
                                    font: AppTheme.bodySmall
                                    color: AppTheme.text
                                    opacity: 0.7
                                }
                            }
                            BotonDeIcono {
                                objectName: "botonMenu"
                                icono: "more_vert"
                                ayuda: "Más opciones de " + fila.usuario.fullName
                                visible: estado.puedeGestionar
                                enabled: estado.puedeGestionar
                                onClicked: menu.popup()
                            }
                        }
                    }
                }
            }
        }
    }

    // A compact chip beside a name.
    component Chip: Rectangle {
        property alias texto: etiqueta.text
        property alias colorDelTexto: etiqueta.color
        radius: 8
        implicitWidth: etiqueta.implicitWidth + 12
        implicitHeight: etiqueta.implicitHeight + 4
        Label {
            id: etiqueta
            anchors.centerIn: parent
            font: AppTheme.labelSmall
        }
    }

    DialogoDeConfirmacion {
        id: dialogoDesactivar
        objectName: "dialogoDesactivar"
        property var usuario: null
        titulo: usuario ? "¿Desactivar a " + usuario.fullName + "?" : ""
        texto: "No va a poder iniciar sesión, pero su historial de ventas, turnos y movimientos se conserva. Se puede reactivar cuando quieras."
        textoConfirmar: "Desactivar"
        onConfirmado: {
            if (usuario)
                estado.alternarActivo(usuario)
            usuario = null
        }
        onCancelado: usuario = null
    }
}

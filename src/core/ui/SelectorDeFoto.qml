pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The one way a picture is given to the system: shows the stored picture, lets the user choose a
// file, frame it in the crop view and hand it to the owner's operations (`operaciones`, which say
// whether they upload, keep the picture for later, or remove it); it can frame the stored picture
// again and remove it. The shown address is taken from `urlActual` once, when the field is shown.
Item {
    id: campo

    property string urlActual: ""
    property OperacionesDeFoto operaciones: null
    property string titulo: ""
    property bool circular: false
    property real proporcion: 1
    property bool comoPortada: false
    readonly property alias estado: estado

    // The crop view opened over the field's stack, and closed again (with or without a result). A
    // field inside a modal dialog hides the dialog meanwhile, or the crop view would sit under it.
    signal ajusteAbierto()
    signal ajusteTerminado()

    implicitWidth: disposicion.implicitWidth
    implicitHeight: disposicion.implicitHeight

    SelectorDeFotoState {
        id: estado
        objectName: "estadoDeLaFoto"
        operaciones: campo.operaciones
        urlActual: campo.urlActual
        titulo: campo.titulo
        selector: SelectorDeArchivos
        descarga: DescargaSinSesion
        onAviso: texto => SnackBar.mostrar(texto)
        onPedirAjuste: (bytes, ayuda) => campo.ajustarImagen(bytes, ayuda)
    }
    Component.onCompleted: estado.iniciar()

    Component {
        id: paginaDeAjuste
        AjustarImagenScreen {}
    }

    // The crop view as a page over the stack that shows this field (or the window's, for a field
    // inside a dialog); its one result goes back to the field.
    function ajustarImagen(bytes, ayuda) {
        const propiedades = {bytes: bytes, circular: campo.circular, titulo: campo.titulo,
                             proporcion: campo.proporcion > 0 ? campo.proporcion : 1, ayuda: ayuda}
        let desde = campo
        if (!Navegacion.de(desde) && campo.Window.window)
            desde = buscarPila(campo.Window.window.contentItem) || campo
        const pagina = Navegacion.abrir(desde, paginaDeAjuste, propiedades, resultado => {
            campo.ajusteTerminado()
            estado.terminarAjuste(resultado)
        })
        if (!pagina)
            estado.terminarAjuste(null)
        else
            campo.ajusteAbierto()
    }
    function buscarPila(item) {
        if (!item)
            return null
        if (Navegacion.esNavegador(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const encontrada = buscarPila(item.children[i])
            if (encontrada)
                return encontrada
        }
        return null
    }

    // The inline components are given the field's state: they see no name of the file around them.
    component Marco: Rectangle {
        id: marco
        required property SelectorDeFotoState estado
        required property bool circular
        required property bool comoPortada
        color: "#E4E1DA"
        radius: marco.circular ? 100 : 10
        clip: true

        BusyIndicator {
            objectName: "progresoDeLaFoto"
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: marco.estado.ocupado
            running: visible
            Material.accent: AppTheme.accent
        }
        ImagenEnMemoria {
            objectName: "vistaPreviaDeLaFoto"
            anchors.fill: parent
            visible: !marco.estado.ocupado && marco.estado.hayVistaPrevia
            imagen: marco.estado.vistaPrevia
        }
        Icono {
            objectName: "iconoSinFoto"
            anchors.centerIn: parent
            visible: !marco.estado.ocupado && !marco.estado.hayVistaPrevia && !marco.estado.hayDireccion
            nombre: marco.comoPortada ? "add_photo_alternate" : "add_a_photo"
            tamano: 28
            color: Qt.alpha(AppTheme.text, 0.45)
        }
        Image {
            id: remota
            objectName: "fotoGuardada"
            anchors.fill: parent
            visible: !marco.estado.ocupado && !marco.estado.hayVistaPrevia && marco.estado.hayDireccion
            source: visible ? marco.estado.direccionCompleta : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: false
        }
        Icono {
            objectName: "iconoFotoNoDisponible"
            anchors.centerIn: parent
            visible: remota.visible && remota.status === Image.Error
            nombre: "broken_image"
            tamano: 28
            color: Qt.alpha(AppTheme.text, 0.45)
        }
    }

    component BotonConIcono: Button {
        id: boton
        property string icono
        flat: true
        font: AppTheme.labelLarge
        Accessible.name: text
        contentItem: Row {
            spacing: 6
            Icono {
                anchors.verticalCenter: parent.verticalCenter
                nombre: boton.icono
                tamano: 18
                color: boton.enabled ? AppTheme.accent : Qt.alpha(AppTheme.text, 0.38)
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: boton.text
                font: boton.font
                color: boton.enabled ? AppTheme.accent : Qt.alpha(AppTheme.text, 0.38)
            }
        }
    }

    component Botones: Flow {
        id: botones
        required property SelectorDeFotoState estado
        spacing: 8
        BotonContorneado {
            objectName: "botonElegirFoto"
            text: botones.estado.textoDeElegir
            icono: "photo_library"
            enabled: !botones.estado.ocupado
            onClicked: botones.estado.elegir()
        }
        BotonConIcono {
            objectName: "botonAjustarFoto"
            visible: botones.estado.conAjustar
            text: "Ajustar"
            icono: "crop"
            enabled: !botones.estado.ocupado
            onClicked: botones.estado.ajustarLaActual()
        }
        BotonConIcono {
            objectName: "botonQuitarFoto"
            visible: botones.estado.conQuitar
            text: "Quitar"
            icono: "delete"
            enabled: !botones.estado.ocupado
            onClicked: botones.estado.quitar()
        }
    }

    // One layout exists at a time, so every name inside the field stands for one item. A Repeater of
    // one, not a Loader: the layouts are bound components, which a Loader cannot build here.
    Item {
        id: disposicion
        property Item hecha: null
        anchors.left: parent.left
        anchors.right: parent.right
        implicitWidth: hecha ? hecha.implicitWidth : 0
        implicitHeight: hecha ? hecha.implicitHeight : 0
        Repeater {
            model: 1
            delegate: campo.comoPortada ? portada : miniatura
            onItemAdded: (indice, item) => disposicion.hecha = item
            onItemRemoved: (indice, item) => {
                if (disposicion.hecha === item)
                    disposicion.hecha = null
            }
        }
    }

    Component {
        id: portada
        ColumnLayout {
        width: disposicion.width
        spacing: 8
        Label {
            objectName: "tituloDeLaFoto"
            Layout.fillWidth: true
            text: campo.titulo
            font: AppTheme.bodyMedium
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
        Marco {
            objectName: "marcoDeLaFoto"
            estado: campo.estado
            circular: campo.circular
            comoPortada: campo.comoPortada
            Layout.fillWidth: true
            // The banner is always 2.5 wide for 1 high, whatever the crop's proportion.
            Layout.preferredHeight: width / 2.5
        }
        Botones {
            estado: campo.estado
            Layout.fillWidth: true
        }
    }
    }

    Component {
        id: miniatura
        RowLayout {
        width: disposicion.width
        spacing: 14
        Marco {
            objectName: "marcoDeLaFoto"
            estado: campo.estado
            circular: campo.circular
            comoPortada: campo.comoPortada
            Layout.preferredWidth: 76
            Layout.preferredHeight: 76
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "tituloDeLaFoto"
                Layout.fillWidth: true
                text: campo.titulo
                font: AppTheme.bodyMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Botones {
                estado: campo.estado
                Layout.fillWidth: true
            }
        }
    }
    }
}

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
        onAviso: (texto, milisegundos) => SnackBar.mostrar(texto, milisegundos / 1000)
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
        const pagina = Navegacion.abrir(desde, paginaDeAjuste, propiedades,
                                        resultado => estado.terminarAjuste(resultado))
        if (!pagina)
            estado.terminarAjuste(null)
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

    component Marco: Rectangle {
        color: "#E4E1DA"
        radius: campo.circular ? 100 : 10
        clip: true

        BusyIndicator {
            objectName: "progresoDeLaFoto"
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: estado.ocupado
            running: visible
            Material.accent: AppTheme.accent
        }
        ImagenEnMemoria {
            objectName: "vistaPreviaDeLaFoto"
            anchors.fill: parent
            visible: !estado.ocupado && estado.hayVistaPrevia
            imagen: estado.vistaPrevia
        }
        Icono {
            objectName: "iconoSinFoto"
            anchors.centerIn: parent
            visible: !estado.ocupado && !estado.hayVistaPrevia && !estado.hayDireccion
            nombre: campo.comoPortada ? "add_photo_alternate" : "add_a_photo"
            tamano: 28
            color: Qt.alpha(AppTheme.text, 0.45)
        }
        Image {
            id: remota
            objectName: "fotoGuardada"
            anchors.fill: parent
            visible: !estado.ocupado && !estado.hayVistaPrevia && estado.hayDireccion
            source: visible ? estado.direccionCompleta : ""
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
        spacing: 8
        BotonContorneado {
            objectName: "botonElegirFoto"
            text: estado.textoDeElegir
            icono: "photo_library"
            enabled: !estado.ocupado
            onClicked: estado.elegir()
        }
        BotonConIcono {
            objectName: "botonAjustarFoto"
            visible: estado.conAjustar
            text: "Ajustar"
            icono: "crop"
            enabled: !estado.ocupado
            onClicked: estado.ajustarLaActual()
        }
        BotonConIcono {
            objectName: "botonQuitarFoto"
            visible: estado.conQuitar
            text: "Quitar"
            icono: "delete"
            enabled: !estado.ocupado
            onClicked: estado.quitar()
        }
    }

    // One layout exists at a time, so every name inside the field stands for one item.
    Loader {
        id: disposicion
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: campo.comoPortada ? portada : miniatura
    }

    Component {
        id: portada
        ColumnLayout {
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
            Layout.fillWidth: true
            // The banner is always 2.5 wide for 1 high, whatever the crop's proportion.
            Layout.preferredHeight: width / 2.5
        }
        Botones {
            Layout.fillWidth: true
        }
    }
    }

    Component {
        id: miniatura
        RowLayout {
        spacing: 14
        Marco {
            objectName: "marcoDeLaFoto"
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
                Layout.fillWidth: true
            }
        }
    }
    }
}

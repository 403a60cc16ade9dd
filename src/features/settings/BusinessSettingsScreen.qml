import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Datos del restaurante": what the receipts print (name, NIT, address, phone), the logo and the hour
// at which the kitchen's day starts. The fields are filled once when the page opens; a later change of
// the settings does not overwrite what is being typed.
PaginaBase {
    id: pantalla
    objectName: "businessSettingsScreen"
    title: "Datos del restaurante"

    BusinessSettingsState {
        id: estado
        objectName: "estado"
        settings: TenantSettingsProvider
        auth: AuthProvider
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(16, (desplazable.width - width) / 2)
            y: 16
            width: Math.min(desplazable.width - 32, 640)
            spacing: 12

            SelectorDeFoto {
                objectName: "logo"
                Layout.fillWidth: true
                urlActual: TenantSettingsProvider.logoUrl
                operaciones: estado.operacionesDelLogo
                titulo: "Logo del negocio, para el menú digital"
                circular: true
                proporcion: 1
                comoPortada: false
            }

            Pane {
                objectName: "tarjetaDelRecibo"
                Layout.fillWidth: true
                padding: 12
                Material.elevation: 1
                Material.background: AppTheme.surface
                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    Icono {
                        nombre: "receipt_long"
                        tamano: 18
                        color: Estados.aviso
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Estos datos se imprimen en el recibo que recibe el cliente. El NIT además hace falta para facturar ante la DIAN."
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            CampoConNota {
                id: nombre
                objectName: "campoNombre"
                etiqueta: "Nombre del restaurante"
                nota: "Como debe aparecer en el recibo"
                Component.onCompleted: texto = estado.nombre
                onEditado: valor => estado.nombre = valor
            }
            CampoConNota {
                objectName: "campoNit"
                etiqueta: "NIT o cédula del negocio"
                nota: "Por ejemplo 900123456-7. Se puede corregir, pero no dejar vacío"
                inputMethodHints: Qt.ImhNoAutoUppercase
                Component.onCompleted: texto = estado.nit
                onEditado: valor => estado.nit = valor
            }
            CampoConNota {
                objectName: "campoDireccion"
                etiqueta: "Dirección"
                Component.onCompleted: texto = estado.direccion
                onEditado: valor => estado.direccion = valor
            }
            CampoConNota {
                objectName: "campoTelefono"
                etiqueta: "Teléfono"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                Component.onCompleted: texto = estado.telefono
                onEditado: valor => estado.telefono = valor
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
            Label {
                text: "Jornada"
                font: AppTheme.titleSmall
                color: AppTheme.text
            }
            Label {
                Layout.fillWidth: true
                text: "La pantalla de cocina muestra solo el día en curso y arranca limpia cada día. Si tu restaurante sirve después de medianoche, deja el corte a una hora en que ya esté cerrado: así los pedidos de la madrugada siguen contando para la noche anterior en vez de vaciarte la cocina a mitad del turno."
                font: AppTheme.bodySmall
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: "El día de la cocina empieza a las"
                    font: AppTheme.labelMedium
                    color: AppTheme.text
                    opacity: 0.8
                }
                Desplegable {
                    objectName: "horaDeInicio"
                    Layout.fillWidth: true
                    model: estado.horas
                    textRole: "etiqueta"
                    valueRole: "valor"
                    currentIndex: estado.indiceDeHora
                    // Nothing selected (an hour outside the day) still says what the list is.
                    displayText: currentIndex < 0 ? "" : currentText
                    font: AppTheme.bodyLarge
                    Accessible.name: "El día de la cocina empieza a las"
                    onActivated: indice => estado.hora = valueAt(indice)
                }
            }

            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: estado.hayError
                text: estado.error
                color: AppTheme.error
                font: AppTheme.bodyMedium
                wrapMode: Text.Wrap
            }
            RowLayout {
                objectName: "marcaGuardado"
                Layout.topMargin: 4
                visible: estado.guardado && !estado.hayError
                spacing: 8
                Icono {
                    nombre: "check_circle"
                    tamano: 18
                    color: Estados.ok
                }
                Label {
                    text: "Guardado"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                }
            }

            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                Layout.topMargin: 12
                texto: estado.ocupado ? "Guardando..." : "Guardar"
                enabled: !estado.ocupado
                onClicked: estado.guardar()
            }
        }
    }
}

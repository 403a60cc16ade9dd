import QtQuick
import Fogonaro

// "Cerrar sesión" as a text button. When the protected store refuses to forget the session, the
// person stays signed in and a notice says why; otherwise the root screen moves to the sign-in.
BotonDeTexto {
    id: boton

    // The session to end: the application's, unless whoever builds the button passes another.
    property AuthProvider auth: AuthProvider
    property bool saliendo: false

    text: "Cerrar sesión"
    enabled: !saliendo
    onClicked: {
        saliendo = true
        boton.auth.logoutDesdeQml().then(resultado => {
            // Signed out: this page is on its way out, nothing more to do on it.
            if (resultado.ok)
                return
            boton.saliendo = false
            SnackBar.mostrar(resultado.error, 4)
        })
    }
}

import QtQuick

// The white icon mark, for dark headers.
Image {
    id: isotipo
    property real alto: 26

    source: "qrc:/fogonaro/marca/isotipo-blanco.svg"
    height: alto
    width: alto * 100 / 128
    sourceSize.height: alto * 2
    fillMode: Image.PreserveAspectFit
    smooth: true
}

.pragma library
// Days as people here read them: Spanish names, weeks from Monday, comparisons by calendar day only.

var meses = ["enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
             "octubre", "noviembre", "diciembre"]
var mesesCortos = ["ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"]
// Monday first.
var dias = ["lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"]
var diasCortos = ["lun", "mar", "mié", "jue", "vie", "sáb", "dom"]
var iniciales = ["L", "M", "M", "J", "V", "S", "D"]

function soloDia(d) {
    return new Date(d.getFullYear(), d.getMonth(), d.getDate())
}

// -1, 0 or 1 comparing the calendar days of a and b.
function comparar(a, b) {
    var x = soloDia(a).getTime()
    var y = soloDia(b).getTime()
    return x < y ? -1 : (x > y ? 1 : 0)
}

function mismoDia(a, b) {
    return !!a && !!b && comparar(a, b) === 0
}

// Whether the day lies within [primero, ultimo]; a missing bound leaves that side open.
function dentro(dia, primero, ultimo) {
    if (primero && comparar(dia, primero) < 0) return false
    if (ultimo && comparar(dia, ultimo) > 0) return false
    return true
}

// The day itself, or the nearest bound when it lies outside them.
function acotar(dia, primero, ultimo) {
    if (primero && comparar(dia, primero) < 0) return soloDia(primero)
    if (ultimo && comparar(dia, ultimo) > 0) return soloDia(ultimo)
    return soloDia(dia)
}

function primeroDelMes(d) {
    return new Date(d.getFullYear(), d.getMonth(), 1)
}

function sumarMeses(d, n) {
    return new Date(d.getFullYear(), d.getMonth() + n, 1)
}

// 0 for Monday ... 6 for Sunday.
function diaDeLaSemana(d) {
    return (d.getDay() + 6) % 7
}

// The 42 days of a six-week grid holding the month of `mes`, starting on a Monday.
function cuadricula(mes) {
    var primero = primeroDelMes(mes)
    var inicio = new Date(primero.getFullYear(), primero.getMonth(), 1 - diaDeLaSemana(primero))
    var resultado = []
    for (var i = 0; i < 42; ++i)
        resultado.push(new Date(inicio.getFullYear(), inicio.getMonth(), inicio.getDate() + i))
    return resultado
}

function mayuscula(texto) {
    return texto.length ? texto.charAt(0).toUpperCase() + texto.slice(1) : texto
}

// "Mayo de 2024"
function textoDelMes(d) {
    return mayuscula(meses[d.getMonth()]) + " de " + d.getFullYear()
}

// "12 may"
function textoCorto(d) {
    return d.getDate() + " " + mesesCortos[d.getMonth()]
}

// "dom, 12 may"
function textoConDia(d) {
    return diasCortos[diaDeLaSemana(d)] + ", " + textoCorto(d)
}

// "2024-05-12", a stable name for a day.
function clave(d) {
    function dos(n) { return n < 10 ? "0" + n : "" + n }
    return d.getFullYear() + "-" + dos(d.getMonth() + 1) + "-" + dos(d.getDate())
}

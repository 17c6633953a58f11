// How the page writes frequencies and figures.

/** A number with at most `digits` decimals, trailing zeros dropped. */
export function decimalText(value, digits) {
    const text = value.toFixed(digits);
    return text.includes('.') ? text.replace(/\.?0+$/, '') : text;
}

export function megahertzText(hertz) { return `${decimalText(hertz / 1e6, 6)} MHz`; }

/** Hz as the document holds them, MHz beside. */
export function hertzText(hertz) { return `${hertz} Hz (${megahertzText(hertz)})`; }

/** A figure in dB to three significant digits below 1, three decimals above. */
export function decibelText(value) {
    if (value === null || value === undefined) return '—';
    const text = Math.abs(value) >= 1 ? value.toFixed(3) : value.toPrecision(3);
    return `${text} dB`;
}

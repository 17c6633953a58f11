// What the page shows of a check and a design: the verdict, the engine's messages and the hints,
// each channel in use with its rates, figures, chain and plot, and the bandwidth limits.

import {postJson, query} from './api.js';
import {ResponsePlot} from './plots.js';
import {decibelText, hertzText, megahertzText} from './units.js';
import {element} from './dom.js';

function listItems(list, texts) { list.replaceChildren(...texts.map((text) => element('li', {}, text))); }

const kDocumentKeys = {
    Rx1: 'rxChannel1',
    Rx2: 'rxChannel2',
    Tx1: 'txChannel1',
    Tx2: 'txChannel2'
};

export function channelsInUse(request) {
    return Object.entries(kDocumentKeys)
        .filter(([, key]) => request && request[key] && request[key].enabled === true)
        .map(([name]) => name);
}

/** Rx1 ... Tx2: the channels a request names, which have a response to plot. */
function isRequestChannel(name) { return name in kDocumentKeys; }

function transmits(name) { return name.startsWith('Tx'); }

export function showVerdict(answer) {
    const status = document.getElementById('status');
    status.textContent = answer.ok ? 'can be designed' : 'cannot be designed';
    status.className = answer.ok ? 'ok' : 'fail';
    listItems(document.getElementById('messages'), answer.messages || []);
    listItems(document.getElementById('hints'), answer.hints || []);
    for (const button of document.querySelectorAll('[data-designed]')) button.disabled = !answer.ok;
}

export function showPending() { document.getElementById('status').classList.add('pending'); }

/**
 * The stages from the system clock to the channel's interface: a receiver divides on the way, a
 * transmitter's stages multiply towards the clock, so its arrows point back at it.
 */
function chainList(channel, systemClock_Hz, interface_Hz) {
    const transmitter = transmits(channel.name);
    const arrow = transmitter ? '←' : '→';
    const list = element('ol', {class: 'chain', 'aria-label': `${channel.name} chain from the system clock`});
    const rate = (hertz, note) => element('li', {class: 'rate', title: note}, megahertzText(hertz));
    list.append(rate(systemClock_Hz, 'system clock'));
    for (const stage of transmitter ? [...channel.chain].reverse() : channel.chain) {
        const sign = transmitter ? '×' : '÷';
        list.append(element('li', {class: 'stage', title: stage.stage}, `${arrow} ${sign}${stage.factor} ${arrow}`),
                    rate(transmitter ? stage.rate_Hz / stage.factor : stage.rate_Hz, 'sampling rate'));
    }
    if (interface_Hz && interface_Hz !== channel.samplingRate_Hz)
        list.append(element('li', {class: 'stage'}, `${arrow} interface ${arrow}`),
                    rate(interface_Hz, 'interface rate'));
    return list;
}

function facts(rows) {
    const list = element('dl', {class: 'facts'});
    for (const [term, value] of rows) list.append(element('dt', {}, term), element('dd', {}, value));
    return list;
}

function downloadButton(name, source) {
    return element('button', {type: 'button', 'data-download': name, 'data-source': source}, name);
}

/** One card per channel in use; a card and its plot live while the channel stays in use. */
export class DesignView {
    constructor(root) {
        this.root = root;
        this.cards = new Map();
        this.clock = element('p', {class: 'clock'});
        this.cardList = element('div', {class: 'cards'});
        root.append(this.clock, this.cardList);
    }

    clear() { this.root.hidden = true; }

    /**
     * Resolves when every plot has drawn its view and every card its figures. The request's own
     * channels come first, with their plots; the paths the design adds for them (ORx1, ...) follow.
     */
    show(request, design) {
        this.root.hidden = false;
        this.clock.textContent = `system clock ${hertzText(design.systemClock_Hz)}`;
        const channels = [...design.channels].sort((a, b) => isRequestChannel(b.name) - isRequestChannel(a.name));
        const names = channels.map((channel) => channel.name);
        for (const name of [...this.cards.keys()])
            if (!names.includes(name)) this.cards.delete(name);
        // In the page before they draw: a plot takes its columns from its width.
        this.cardList.replaceChildren(...names.map((name) => this.card(name).element));
        return Promise.all(channels.map((channel) => this.showChannel(request, design, channel)));
    }

    card(name) {
        if (!this.cards.has(name)) {
            const plotted = isRequestChannel(name);
            const article = element('article', {class: plotted ? 'card' : 'card added', id: `channel-${name}`});
            const details = element('div', {class: 'card-facts'});
            article.append(element('h3', {}, name), details);
            const card = {element: article, details};
            if (plotted) {
                card.plot = new ResponsePlot(article, name);
                const lower = name.toLowerCase();
                article.append(
                    element('div', {class: 'downloads', role: 'group', 'aria-label': `${name} files`},
                            downloadButton(`${lower}-response.csv`, query('/api/response.csv', {channel: name})),
                            downloadButton(`${lower}-response.svg`, query('/api/response.svg', {channel: name}))));
            }
            this.cards.set(name, card);
        }
        return this.cards.get(name);
    }

    showChannel(request, design, channel) {
        const card = this.card(channel.name);
        // A document may leave the key out; the page then names no interface rate.
        const interface_Hz = card.plot ? (request[kDocumentKeys[channel.name]] || {}).ssiInterfaceRate_Hz : undefined;
        const rates = [['sampling rate', hertzText(channel.samplingRate_Hz)]];
        if (Number.isFinite(interface_Hz)) rates.push(['interface rate', hertzText(interface_Hz)]);
        rates.push(['bandwidth', hertzText(channel.rfChannelBandwidth_Hz)]);
        const chain = chainList(channel, design.systemClock_Hz, interface_Hz);
        if (!card.plot) {
            card.details.replaceChildren(facts(rates), chain);
            return Promise.resolve();
        }
        const figures = element('div', {class: 'figures'}, 'figures: computing…');
        card.details.replaceChildren(facts(rates), figures, chain);
        const summary = postJson(query('/api/response', {channel: channel.name}), request);
        const drawn = card.plot.draw(request, channel.samplingRate_Hz, channel.rfChannelBandwidth_Hz, summary);
        const described = summary.then(({status, body}) => {
            if (status !== 200) return;
            const rejection = transmits(channel.name) ? 'image rejection' : 'alias rejection';
            figures.replaceChildren(
                facts([
                    ['pass-band ripple', decibelText(body.passbandRipple_dB)],
                    ['edge magnitude', decibelText(body.edgeMagnitude_dB)],
                    [rejection, decibelText(body.aliasRejection_dB)],
                ]),
            );
        });
        return Promise.all([drawn, described]);
    }
}

/** The largest bandwidth that designs at each rate, per channel in use. */
export class LimitsView {
    constructor(root) {
        this.root = root;
    }

    async show(request, isCurrent) {
        const names = channelsInUse(request);
        const answers =
            await Promise.all(names.map((name) => postJson(query('/api/limits', {channel: name}), request)));
        if (!isCurrent()) return;
        const tables = [];
        answers.forEach((answer, i) => {
            if (answer.status === 200 && Array.isArray(answer.body)) tables.push(this.table(names[i], answer.body));
        });
        this.root.replaceChildren(...(tables.length ? [element('h3', {}, 'Largest bandwidth that designs')] : []),
                                  ...tables);
    }

    table(name, limits) {
        const table = element('table', {class: 'limits', id: `limits-${name}`});
        table.append(element('caption', {}, name));
        const head = element('tr');
        for (const title of ['sampling rate', 'largest bandwidth', 'share of the rate'])
            head.append(element('th', {scope: 'col'}, title));
        table.append(head);
        for (const limit of limits) {
            const row = element('tr');
            row.append(element('td', {}, megahertzText(limit.samplingRate_Hz)));
            if (limit.maxBandwidth_Hz === null) {
                const cell = element('td', {colspan: '2'}, `none: ${limit.message}`);
                row.append(cell);
            } else {
                const share = (100 * limit.maxBandwidth_Hz) / limit.samplingRate_Hz;
                row.append(element('td', {}, megahertzText(limit.maxBandwidth_Hz)),
                           element('td', {}, `${share.toFixed(1)}%`));
            }
            table.append(row);
        }
        return table;
    }
}

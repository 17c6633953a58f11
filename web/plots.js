// A channel's response plot: every view is drawn from the exact minimum and maximum of the complete
// response under each pixel column, fetched for that view at the plot's width.

import {post, postJson, query} from './api.js';
import {decibelText, decimalText} from './units.js';
import {element} from './dom.js';

const kViews = [
    {name: 'whole axis', range: (plot) => plot.wholeAxis()},
    {name: '0 to fs', range: (plot) => Promise.resolve([0, plot.fs])},
    {name: 'pass band', range: (plot) => Promise.resolve([0, plot.bw > 0 ? plot.bw / 2 : plot.fs / 2])},
];

const kLine = '#1f5fa8';
const kMark = '#b3541e';

let firstPlotMarked = false;

/** Dygraphs rows: the band from each column's minimum to its maximum, the line on the maximum. */
function rowsOf(envelope) {
    const width = (envelope.to_Hz - envelope.from_Hz) / envelope.columns;
    return envelope.min_dB.map((low, i) => {
        const x = (envelope.from_Hz + (i + 0.5) * width) / 1e6;
        const high = envelope.max_dB[i];
        return [x, low === null ? null : [low, high, high]];
    });
}

export class ResponsePlot {
    /** Builds the plot's controls in `card`; draw() fetches and shows its first view. */
    constructor(card, name) {
        this.name = name;
        this.history = [];
        this.fetches = 0;
        this.graph = null;
        this.axis = null;
        const tools = element('div', {class: 'plot-tools', role: 'group', 'aria-label': `${name} plot views`});
        for (const view of kViews) {
            const button = element('button', {type: 'button', 'data-view': view.name}, view.name);
            button.addEventListener('click',
                                    () => view.range(this).then(([from, to]) => this.showView(from, to, true)));
            tools.append(button);
        }
        // The dB axis's name stands here: beside its tick labels it would cover the longest.
        tools.append(element('span', {class: 'axis-name'}, 'magnitude in dB'));
        this.box = element('div', {id: `plot-${name}`, class: 'plot', role: 'img'});
        this.box.setAttribute('aria-label', `${name} magnitude in dB against frequency in MHz`);
        this.readout = element('p', {class: 'readout'}, '\u00a0');
        card.append(tools, this.box, this.readout);
        new ResizeObserver(() => this.resized()).observe(this.box);
    }

    /**
     * Shows the channel of this request, `summary` the promise of its /api/response answer; keeps
     * the view while the rates stay the same.
     */
    async draw(request, fs, bw, summary) {
        const same = this.graph && this.fs === fs && this.bw === bw;
        this.request = request;
        this.fs = fs;
        this.bw = bw;
        this.summary = summary;
        this.axis = null;
        if (!same) this.history = [];
        const [from, to] = same ? this.view : [0, fs];
        await this.showView(from, to, false);
    }

    /** The complete response's first and last frequency: its CSV of two lines holds points 0 and N/2. */
    async wholeAxis() {
        if (!this.axis) {
            const points = (await this.summary).body.points;
            const response = await post(query('/api/response.csv', {channel: this.name, points: 2}), this.request);
            const lines = (await response.text()).trim().split('\n').slice(1);
            const [first, middle] = lines.map((line) => Number(line.split(',')[0]));
            const step = (middle - first) / (points / 2);
            this.axis = [first, first + (points - 1) * step];
        }
        return this.axis;
    }

    columns() {
        const width = this.graph ? this.graph.getArea().w : this.box.clientWidth;
        return Math.max(1, Math.min(8192, Math.round(width)));
    }

    async showView(from_Hz, to_Hz, remember) {
        if (!(from_Hz < to_Hz)) return;
        if (remember && this.view) this.history.push(this.view);
        this.view = [from_Hz, to_Hz];
        const ask = ++this.fetches;
        const parameters = {channel: this.name, from_Hz, to_Hz, columns: this.columns()};
        const {status, body} = await postJson(query('/api/response/envelope', parameters), this.request);
        if (ask !== this.fetches || status !== 200) return;
        this.envelope = body;
        this.show(body);
    }

    show(envelope) {
        const options = {
            file: rowsOf(envelope),
            dateWindow: [envelope.from_Hz / 1e6, envelope.to_Hz / 1e6],
            valueRange: null,
        };
        if (this.graph)
            this.graph.updateOptions(options);
        else
            this.graph = new Dygraph(this.box, options.file, {...this.graphOptions(), dateWindow: options.dateWindow});
        Object.assign(this.box.dataset, {
            fromHz: String(envelope.from_Hz),
            toHz: String(envelope.to_Hz),
            columns: String(envelope.columns),
            envelopes: String(this.fetches),
        });
    }

    back() {
        const view = this.history.pop();
        if (view)
            this.showView(view[0], view[1], false);
        else
            this.showView(0, this.fs, false);
    }

    resized() {
        if (!this.graph || !this.view || this.box.clientWidth === 0) return;
        this.graph.resize();
        if (this.envelope && this.envelope.columns !== this.columns()) this.showView(this.view[0], this.view[1], false);
    }

    graphOptions() {
        const interactionModel = {...Dygraph.defaultInteractionModel, dblclick: () => this.back()};
        return {
            labels: ['frequency (MHz)', `${this.name} (dB)`],
            customBars: true,
            colors: [kLine],
            fillAlpha: 0.3,
            strokeWidth: 1,
            xlabel: 'frequency (MHz)',
            legend: 'never',
            animatedZooms: false,
            connectSeparatedPoints: true,
            interactionModel,
            // Short labels, wide enough for a pass band's -0.00001.
            axes: {
                x: {axisLabelFormatter: (x) => decimalText(x, 6)},
                y: {axisLabelFormatter: (y) => String(Number(y.toPrecision(4))), axisLabelWidth: 64},
            },
            zoomCallback: (from, to) => this.showView(from * 1e6, to * 1e6, true),
            underlayCallback: (context, area, graph) => this.drawMarks(context, area, graph),
            highlightCallback: (event, x, points, row) => this.point(x, row),
            unhighlightCallback: () => (this.readout.textContent = '\u00a0'),
            drawCallback: (graph, initial) => {
                if (initial && !firstPlotMarked) {
                    firstPlotMarked = true;
                    performance.mark('first-plot');
                }
            },
        };
    }

    /** bw/2, fs/2 and fs - bw/2 as lines; a label that would touch its neighbour moves down a row. */
    drawMarks(context, area, graph) {
        const marks = [
            ['bw/2', this.bw / 2],
            ['fs/2', this.fs / 2],
            ['fs - bw/2', this.fs - this.bw / 2],
        ];
        context.save();
        context.strokeStyle = kMark;
        context.fillStyle = kMark;
        context.font = '11px sans-serif';
        context.setLineDash([4, 3]);
        let lastRight = -Infinity;
        let row = 0;
        for (const [label, hertz] of marks) {
            const x = graph.toDomXCoord(hertz / 1e6);
            if (x < area.x || x > area.x + area.w) continue;
            context.beginPath();
            context.moveTo(x, area.y);
            context.lineTo(x, area.y + area.h);
            context.stroke();
            const width = context.measureText(label).width;
            const left = Math.min(Math.max(x + 3, area.x + 2), area.x + area.w - width - 2);
            row = left < lastRight + 4 ? row + 1 : 0;
            context.fillText(label, left, area.y + 12 + 13 * row);
            lastRight = left + width;
        }
        context.restore();
    }

    /** The pointer's frequency and the range of magnitudes in its column. */
    point(x, row) {
        const envelope = this.envelope;
        if (!envelope || row < 0 || row >= envelope.columns) return;
        const width = (envelope.to_Hz - envelope.from_Hz) / envelope.columns;
        const from = envelope.from_Hz + row * width;
        const low = envelope.min_dB[row];
        const range = low === null ? 'no point' : `${decibelText(low)} to ${decibelText(envelope.max_dB[row])}`;
        this.readout.textContent = `${this.name} at ${decimalText(x, 6)} MHz ` +
            `(${decimalText(from / 1e6, 6)} to ${decimalText((from + width) / 1e6, 6)} MHz): ${range}`;
    }
}

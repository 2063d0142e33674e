unit Studenti;

interface

uses
  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,
  StdCtrls;

type
  TStudente = class
    Nome: string;
    Voto: Integer;
    constructor Create(const ANome: string; AVoto: Integer);
  end;

  TForm1 = class(TForm)
    EditNome: TEdit;
    EditVoto: TEdit;
    BtnAggiungi: TButton;
    BtnMedia: TButton;
    ListBox1: TListBox;
    LabelMedia: TLabel;
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
    procedure BtnAggiungiClick(Sender: TObject);
    procedure BtnMediaClick(Sender: TObject);
  private
    FStudenti: TList;
    procedure AggiornaElenco;
  end;

var
  Form1: TForm1;

implementation

{$R *.DFM}

constructor TStudente.Create(const ANome: string; AVoto: Integer);
begin
  inherited Create;
  Nome := ANome;
  Voto := AVoto;
end;

procedure TForm1.FormCreate(Sender: TObject);
begin
  FStudenti := TList.Create;
end;

procedure TForm1.FormDestroy(Sender: TObject);
var
  I: Integer;
begin
  for I := 0 to FStudenti.Count - 1 do
    TStudente(FStudenti[I]).Free;
  FStudenti.Free;
end;

procedure TForm1.AggiornaElenco;
var
  I: Integer;
  S: TStudente;
begin
  ListBox1.Items.BeginUpdate;
  try
    ListBox1.Items.Clear;
    for I := 0 to FStudenti.Count - 1 do
    begin
      S := TStudente(FStudenti[I]);
      ListBox1.Items.Add(Format('%-20s %2d', [S.Nome, S.Voto]));
    end;
  finally
    ListBox1.Items.EndUpdate;
  end;
end;

procedure TForm1.BtnAggiungiClick(Sender: TObject);
var
  Voto: Integer;
begin
  Voto := StrToInt(EditVoto.Text);
  if (Voto < 1) or (Voto > 10) then
    raise Exception.Create('Il voto deve essere tra 1 e 10');
  FStudenti.Add(TStudente.Create(EditNome.Text, Voto));
  AggiornaElenco;
  EditNome.Clear;
  EditVoto.Clear;
  EditNome.SetFocus;
end;

procedure TForm1.BtnMediaClick(Sender: TObject);
var
  I, Somma: Integer;
begin
  if FStudenti.Count = 0 then
  begin
    LabelMedia.Caption := 'Nessuno studente';
    Exit;
  end;
  Somma := 0;
  for I := 0 to FStudenti.Count - 1 do
    Inc(Somma, TStudente(FStudenti[I]).Voto);
  LabelMedia.Caption := Format('Media: %.2f', [Somma / FStudenti.Count]);
end;

end.
